// Transposition table of the fast search: bounds on the value of a node and
// its best move, keyed by the discs of the side to move and of the other
// side. The value of a node is a function of those discs and the depth left
// alone, so an entry is only trusted at the depth it was stored for; at any
// other depth it still gives a good first move to try.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bitboard.h"
#include "search.h"

// What a slot holds about one position.
struct TransEntry {
  std::int16_t lower, upper;  // the value lies in [lower, upper]
  std::uint8_t depth;         // depth left
  std::uint8_t move;          // bit number of the best move
};

// Fixed size, one entry per slot, the newest search's entry wins. Entries
// from earlier searches are ignored, so each search behaves the same
// whatever was searched before it.
//
// Several threads may read and write it at once: every slot has a sequence
// number, odd while a writer holds it. A reader keeps what it read only when
// the number was even and unchanged around the reading, so it never sees half
// of one entry and half of another; a writer that finds the slot held skips
// its store, which only costs the table that entry.
template <class Bits>
class TransTable {
 public:
  // Bounds are packed into 16 bits each (see Pack).
  static_assert(ScoreInfinity <= INT16_MAX, "a bound must fit the 16 bits it is stored in");

  // Zeroed memory from the system: pages are only mapped once touched.
  explicit TransTable(int slotBits)
      : shift_(64 - slotBits), slots_(static_cast<Slot*>(std::calloc(std::size_t{1} << slotBits, sizeof(Slot)))) {
    if (!slots_) throw std::bad_alloc();
  }

  // Starts a new search: everything stored so far is forgotten. Only while
  // no other thread uses the table.
  void NewSearch() {
    if (++generation_ == 0) ++generation_;
  }

  // The entry of this position stored in the current search, if any.
  bool Find(Bits own, Bits opp, TransEntry& entry) const {
    const Slot& s = slots_[SlotOf(own, opp)];
    std::uint32_t before = s.sequence.load(std::memory_order_acquire);
    if (before & 1) return false;
    Words key = Split(own, opp);
    bool same = true;
    for (int i = 0; i < KeyWords; ++i) same &= s.key[i].load(std::memory_order_relaxed) == key.w[i];
    std::uint64_t data = s.data.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (!same || s.sequence.load(std::memory_order_relaxed) != before) return false;
    if (static_cast<std::uint8_t>(data >> 48) != generation_) return false;
    entry = Unpack(data);
    return true;
  }

  // Asks the processor to fetch the slot of this position ahead of a Find.
  void Prefetch(Bits own, Bits opp) const { __builtin_prefetch(&slots_[SlotOf(own, opp)]); }

  // Records that the value at depth lies in [lower, upper] with move the best found.
  void Store(Bits own, Bits opp, int depth, int lower, int upper, int move) {
    Slot& s = slots_[SlotOf(own, opp)];
    std::uint32_t seq = s.sequence.load(std::memory_order_relaxed);
    if ((seq & 1) || !s.sequence.compare_exchange_strong(seq, seq + 1, std::memory_order_acquire)) return;
    std::atomic_thread_fence(std::memory_order_release);
    Words key = Split(own, opp);
    std::uint64_t old = s.data.load(std::memory_order_relaxed);
    bool same = static_cast<std::uint8_t>(old >> 48) == generation_;
    for (int i = 0; i < KeyWords; ++i) same &= s.key[i].load(std::memory_order_relaxed) == key.w[i];
    TransEntry e = Unpack(old);
    if (same && e.depth == depth) {
      // Both bounds are true: keep the tighter of each.
      if (e.lower > lower) lower = e.lower;
      if (e.upper < upper) upper = e.upper;
    }
    for (int i = 0; i < KeyWords; ++i) s.key[i].store(key.w[i], std::memory_order_relaxed);
    s.data.store(Pack(lower, upper, depth, move), std::memory_order_relaxed);
    s.sequence.store(seq + 2, std::memory_order_release);
  }

  static constexpr std::size_t EntryBytes() { return sizeof(Slot); }

 private:
  static constexpr int KeyWords = sizeof(Bits) / 4;  // both colours in 64-bit words
  struct Words {
    std::uint64_t w[KeyWords];
  };
  struct Slot {
    std::atomic<std::uint64_t> key[KeyWords];
    std::atomic<std::uint64_t> data;  // TransEntry and generation, see Pack
    std::atomic<std::uint32_t> sequence;
  };

  static Words Split(std::uint64_t own, std::uint64_t opp) { return {{own, opp}}; }
  static Words Split(Bits128 own, Bits128 opp) {
    return {{static_cast<std::uint64_t>(own), static_cast<std::uint64_t>(own >> 64), static_cast<std::uint64_t>(opp),
             static_cast<std::uint64_t>(opp >> 64)}};
  }
  std::uint64_t Pack(int lower, int upper, int depth, int move) const {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(lower)) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(upper)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(depth)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(move)) << 40 |
           static_cast<std::uint64_t>(generation_) << 48;
  }
  static TransEntry Unpack(std::uint64_t d) {
    return {static_cast<std::int16_t>(d & 0xFFFF), static_cast<std::int16_t>((d >> 16) & 0xFFFF),
            static_cast<std::uint8_t>(d >> 32), static_cast<std::uint8_t>(d >> 40)};
  }

  static std::uint64_t Fold(std::uint64_t b) { return b; }
  static std::uint64_t Fold(Bits128 b) {
    return static_cast<std::uint64_t>(b) ^ (static_cast<std::uint64_t>(b >> 64) * 0xD6E8FEB86659FD93ULL);
  }
  std::size_t SlotOf(Bits own, Bits opp) const {
    std::uint64_t h = Fold(own) * 0x9E3779B97F4A7C15ULL ^ Fold(opp) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    return static_cast<std::size_t>(h >> shift_);
  }

  int shift_;
  struct Free {
    void operator()(Slot* p) const { std::free(p); }
  };
  std::unique_ptr<Slot[], Free> slots_;
  std::uint8_t generation_ = 0;
};
