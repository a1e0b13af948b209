// The LZHUF coder: used by the packer tool and the tests, never by the game.
#include "lzh32.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lzh {

namespace {

// Collects bits most significant first into bytes.
class BitWriter {
 public:
  // Appends the low `count` bits of `bits`, the highest of them first (count <= 32).
  void Put(std::uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
      acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((bits >> i) & 1));
      if (++n_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        n_ = 0;
      }
    }
  }
  // Pads the last byte with zero bits and hands the bytes over.
  std::vector<std::uint8_t> Finish() {
    if (n_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - n_)));
    n_ = 0;
    acc_ = 0;
    return std::move(out_);
  }

 private:
  std::vector<std::uint8_t> out_;
  std::uint8_t acc_ = 0;
  int n_ = 0;
};

struct Match {
  int length = 0;
  int distance = 0;
};

// Finds earlier occurrences through hash chains over a buffer that begins with
// the ring's initial spaces, so matches may reach back into them.
class MatchFinder {
 public:
  MatchFinder(const std::vector<std::uint8_t>& buf, int maxChain)
      : buf_(buf), prev_(buf.size(), -1), head_(HashSize, -1), maxChain_(std::max(1, maxChain)) {}

  // Makes every position below `upto` available as a match source.
  void InsertUpTo(std::size_t upto) {
    for (; inserted_ < upto; ++inserted_) {
      if (inserted_ + 2 >= buf_.size()) continue;
      std::uint32_t h = Hash(inserted_);
      prev_[inserted_] = head_[h];
      head_[h] = static_cast<std::int32_t>(inserted_);
    }
  }

  // The longest match for position p, at most `limit` bytes, no further back than N.
  Match Find(std::size_t p, int limit) const {
    Match best;
    if (limit < THRESHOLD + 1 || p + 2 >= buf_.size()) return best;
    const std::uint8_t* cur = buf_.data() + p;
    int chain = maxChain_;
    for (std::int32_t q = head_[Hash(p)]; q >= 0 && p - q <= std::size_t(N) && chain-- > 0; q = prev_[q]) {
      const std::uint8_t* cand = buf_.data() + q;
      if (cand[best.length] != cur[best.length]) continue;
      int len = 0;
      while (len < limit && cand[len] == cur[len]) ++len;
      if (len > best.length) {
        best.length = len;
        best.distance = static_cast<int>(p - q);
        if (len == limit) break;
      }
    }
    if (best.length <= THRESHOLD) best.length = 0;
    return best;
  }

 private:
  static constexpr int HashBits = 16;
  static constexpr std::size_t HashSize = std::size_t(1) << HashBits;

  std::uint32_t Hash(std::size_t p) const {
    std::uint32_t v = (std::uint32_t(buf_[p]) << 16) | (std::uint32_t(buf_[p + 1]) << 8) | buf_[p + 2];
    return (v * 2654435761u) >> (32 - HashBits);
  }

  const std::vector<std::uint8_t>& buf_;
  std::vector<std::int32_t> prev_;
  std::vector<std::int32_t> head_;
  std::size_t inserted_ = 0;
  int maxChain_;
};

// Turns literals and matches into the adaptive Huffman bit stream.
class SymbolCoder {
 public:
  SymbolCoder() { tree_.Start(); }

  void Literal(std::uint8_t c) { Symbol(c); }

  void Copy(const Match& m) {
    Symbol(m.length - THRESHOLD + 255);
    int pos = m.distance - 1;
    int upper = pos >> 6;
    out_.Put(Positions.pCode[upper], Positions.pLen[upper]);
    out_.Put(pos & 0x3F, 6);
  }

  std::vector<std::uint8_t> Finish() { return out_.Finish(); }

 private:
  // Walks from the symbol's leaf up to the root; the path read backwards is its code.
  void Symbol(int c) {
    int depth = 0;
    for (int k = tree_.prnt[c + T]; k != R; k = tree_.prnt[k]) path_[depth++] = static_cast<std::uint8_t>(k & 1);
    while (depth > 0) out_.Put(path_[--depth], 1);
    tree_.Update(c);
  }

  HuffTree tree_;
  std::array<std::uint8_t, T> path_{};
  BitWriter out_;
};

}  // namespace

}  // namespace lzh

std::vector<std::uint8_t> LzhEncode(std::span<const std::uint8_t> data, int maxChain) {
  using namespace lzh;
  std::vector<std::uint8_t> buf(RING_START, ' ');
  buf.reserve(RING_START + data.size());
  for (std::uint8_t b : data) buf.push_back(b);
  const std::size_t end = buf.size();
  MatchFinder finder(buf, maxChain);
  SymbolCoder coder;
  auto limitAt = [&](std::size_t p) { return static_cast<int>(std::min<std::size_t>(F, end - p)); };

  std::size_t p = RING_START;
  finder.InsertUpTo(p);
  Match cur = finder.Find(p, limitAt(p));
  while (p < end) {
    if (cur.length == 0) {
      coder.Literal(buf[p++]);
      finder.InsertUpTo(p);
      if (p < end) cur = finder.Find(p, limitAt(p));
      continue;
    }
    // One step of lazy evaluation: a longer match one byte later wins.
    if (cur.length < F && p + 1 < end) {
      finder.InsertUpTo(p + 1);
      Match next = finder.Find(p + 1, limitAt(p + 1));
      if (next.length > cur.length) {
        coder.Literal(buf[p++]);
        cur = next;
        continue;
      }
    }
    coder.Copy(cur);
    p += cur.length;
    finder.InsertUpTo(p);
    cur = p < end ? finder.Find(p, limitAt(p)) : Match{};
  }
  return coder.Finish();
}
