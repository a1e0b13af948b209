// Transposition table of the fast search: bounds on the value of a node and
// its best move, keyed by the discs of the side to move and of the other
// side. The value of a node is a function of those discs and the depth left
// alone, so an entry is only trusted at the depth it was stored for; at any
// other depth it still gives a good first move to try.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bitboard.h"

template <class Bits>
struct TransEntry {
  Bits own, opp;
  std::int16_t lower, upper;  // the value lies in [lower, upper]
  std::uint8_t depth;         // depth left
  std::uint8_t move;          // bit number of the best move
  std::uint8_t generation;    // 0: the slot is free
};

// Fixed size, one entry per slot, the newest search's entry wins. Entries
// from earlier searches are ignored, so each search behaves the same
// whatever was searched before it.
template <class Bits>
class TransTable {
 public:
  static constexpr int MinValue = -32767, MaxValue = 32767;

  // Zeroed memory from the system: pages are only mapped once touched.
  explicit TransTable(int slotBits)
      : shift_(64 - slotBits),
        slots_(static_cast<TransEntry<Bits>*>(std::calloc(std::size_t{1} << slotBits, sizeof(TransEntry<Bits>)))) {
    if (!slots_) throw std::bad_alloc();
  }

  // Starts a new search: everything stored so far is forgotten.
  void NewSearch() {
    if (++generation_ == 0) ++generation_;
  }

  // The entry of this position stored in the current search, or null.
  const TransEntry<Bits>* Find(Bits own, Bits opp) const {
    const TransEntry<Bits>& e = slots_[Slot(own, opp)];
    if (e.generation != generation_ || e.own != own || e.opp != opp) return nullptr;
    return &e;
  }

  // Asks the processor to fetch the slot of this position ahead of a Find.
  void Prefetch(Bits own, Bits opp) const { __builtin_prefetch(&slots_[Slot(own, opp)]); }

  // Records that the value at depth lies in [lower, upper] with move the best found.
  void Store(Bits own, Bits opp, int depth, int lower, int upper, int move) {
    TransEntry<Bits>& e = slots_[Slot(own, opp)];
    bool same = e.generation == generation_ && e.own == own && e.opp == opp && e.depth == depth;
    if (same) {
      // Both bounds are true: keep the tighter of each.
      if (e.lower > lower) lower = e.lower;
      if (e.upper < upper) upper = e.upper;
    }
    e.own = own;
    e.opp = opp;
    e.lower = static_cast<std::int16_t>(lower);
    e.upper = static_cast<std::int16_t>(upper);
    e.depth = static_cast<std::uint8_t>(depth);
    e.move = static_cast<std::uint8_t>(move);
    e.generation = generation_;
  }

  static constexpr std::size_t EntryBytes() { return sizeof(TransEntry<Bits>); }

 private:
  static std::uint64_t Fold(std::uint64_t b) { return b; }
  static std::uint64_t Fold(Bits128 b) {
    return static_cast<std::uint64_t>(b) ^ (static_cast<std::uint64_t>(b >> 64) * 0xD6E8FEB86659FD93ULL);
  }
  std::size_t Slot(Bits own, Bits opp) const {
    std::uint64_t h = Fold(own) * 0x9E3779B97F4A7C15ULL ^ Fold(opp) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    return static_cast<std::size_t>(h >> shift_);
  }

  int shift_;
  struct Free {
    void operator()(TransEntry<Bits>* p) const { std::free(p); }
  };
  std::unique_ptr<TransEntry<Bits>[], Free> slots_;
  std::uint8_t generation_ = 0;
};
