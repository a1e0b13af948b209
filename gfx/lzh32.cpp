#include "lzh32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace lzh {

namespace {

// Position-code tables, indexed by the first 8 bits of a position code:
// the upper 6 position bits and the total length of the prefix code.
struct PositionTables {
  std::array<std::uint8_t, 256> dCode{};
  std::array<std::uint8_t, 256> dLen{};
  // The same codes seen from the coder's side, indexed by the upper 6 bits.
  std::array<std::uint8_t, 64> pCode{};
  std::array<std::uint8_t, 64> pLen{};

  constexpr PositionTables() {
    // (code length, number of upper values, bytes per value) per group.
    constexpr int groups[6][3] = {{3, 1, 32}, {4, 3, 16}, {5, 8, 8}, {6, 12, 4}, {7, 24, 2}, {8, 16, 1}};
    int b = 0;
    int upper = 0;
    for (const auto& g : groups) {
      for (int v = 0; v < g[1]; ++v, ++upper) {
        pLen[upper] = static_cast<std::uint8_t>(g[0]);
        pCode[upper] = static_cast<std::uint8_t>(b >> (8 - g[0]));
        for (int k = 0; k < g[2]; ++k, ++b) {
          dCode[b] = static_cast<std::uint8_t>(upper);
          dLen[b] = static_cast<std::uint8_t>(g[0]);
        }
      }
    }
  }
};

constexpr PositionTables Positions;
static_assert(Positions.dCode[31] == 0 && Positions.dCode[32] == 1 && Positions.dCode[255] == 63);
static_assert(Positions.dLen[79] == 4 && Positions.dLen[80] == 5 && Positions.dLen[240] == 8);

}  // namespace

void HuffTree::Start() {
  for (int i = 0; i < N_CHAR; ++i) {
    freq[i] = 1;
    son[i] = i + T;
    prnt[i + T] = i;
  }
  for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
    freq[j] = freq[i] + freq[i + 1];
    son[j] = i;
    prnt[i] = prnt[i + 1] = j;
  }
  freq[T] = 0xFFFF;
  prnt[R] = 0;
}

void HuffTree::Rebuild() {
  // Collect the leaves in the first half of the table with halved counts.
  int j = 0;
  for (int i = 0; i < T; ++i) {
    if (son[i] >= T) {
      freq[j] = (freq[i] + 1) / 2;
      son[j] = son[i];
      ++j;
    }
  }
  // Join pairs into internal nodes, inserting each where the order stays sorted.
  for (int i = 0, n = N_CHAR; n < T; i += 2, ++n) {
    std::uint32_t f = freq[i] + freq[i + 1];
    int k = n - 1;
    while (f < freq[k]) --k;
    ++k;
    std::memmove(&freq[k + 1], &freq[k], (n - k) * sizeof(freq[0]));
    freq[k] = f;
    std::memmove(&son[k + 1], &son[k], (n - k) * sizeof(son[0]));
    son[k] = i;
  }
  for (int i = 0; i < T; ++i) {
    int k = son[i];
    if (k >= T) {
      prnt[k] = i;
    } else {
      prnt[k] = prnt[k + 1] = i;
    }
  }
}

int HuffTree::LastBelow(int from, std::uint32_t k) const {
  // The frequencies from `from` on are sorted and freq[from] < k; the sentinel
  // freq[T] is above any count. Gallop, then halve.
  int lo = from;
  int hi = from + 1;
  for (int step = 1; hi < T && freq[hi] < k; step <<= 1) {
    lo = hi;
    hi = lo + step;
  }
  if (hi > T) hi = T;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (freq[mid] < k) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void HuffTree::Update(int c) {
  if (freq[R] == MAX_FREQ) Rebuild();
  c = prnt[c + T];
  do {
    std::uint32_t k = ++freq[c];
    if (k > freq[c + 1]) {
      int l = LastBelow(c + 1, k);
      freq[c] = freq[l];
      freq[l] = k;

      int i = son[c];
      prnt[i] = l;
      if (i < T) prnt[i + 1] = l;

      int j = son[l];
      son[l] = i;
      prnt[j] = c;
      if (j < T) prnt[j + 1] = c;
      son[c] = j;

      c = l;
    }
    c = prnt[c];
  } while (c != 0);
}

void LzhDecoder::Refill() {
  while (bitCount <= 56) {
    std::uint64_t byte = inPos < inSize ? in[inPos] : 0;
    ++inPos;
    bitBuffer |= byte << (56 - bitCount);
    bitCount += 8;
  }
}

int LzhDecoder::GetBit() {
  if (bitCount == 0) Refill();
  int bit = static_cast<int>(bitBuffer >> 63);
  bitBuffer <<= 1;
  --bitCount;
  return bit;
}

int LzhDecoder::GetByte() {
  if (bitCount < 8) Refill();
  int byte = static_cast<int>(bitBuffer >> 56);
  bitBuffer <<= 8;
  bitCount -= 8;
  return byte;
}

int LzhDecoder::DecodeChar() {
  int c = tree.son[R];
  while (c < T) {
    if (bitCount == 0) Refill();
    c = tree.son[c + static_cast<int>(bitBuffer >> 63)];
    bitBuffer <<= 1;
    --bitCount;
  }
  c -= T;
  tree.Update(c);
  return c;
}

int LzhDecoder::DecodePosition() {
  int i = GetByte();
  int upper = Positions.dCode[i] << 6;
  for (int j = Positions.dLen[i] - 2; j > 0; --j) i = (i << 1) + GetBit();
  return upper | (i & 0x3F);
}

void LzhDecoder::Decode(std::span<const std::uint8_t> input, std::uint8_t* out, std::int32_t length) {
  in = input.data();
  inSize = input.size();
  inPos = 0;
  bitBuffer = 0;
  bitCount = 0;
  if (length <= 0) return;
  tree.Start();
  std::memset(ring, ' ', RING_START);
  std::memset(ring + RING_START, 0, N - RING_START);
  int r = RING_START;
  std::int32_t count = 0;
  while (count < length) {
    int c = DecodeChar();
    if (c < 256) {
      out[count++] = static_cast<std::uint8_t>(c);
      ring[r] = static_cast<std::uint8_t>(c);
      r = (r + 1) & (N - 1);
      continue;
    }
    int from = (r - DecodePosition() - 1) & (N - 1);
    int len = std::min(c - 255 + THRESHOLD, length - count);
    for (int k = 0; k < len; ++k) {
      std::uint8_t b = ring[(from + k) & (N - 1)];
      out[count++] = b;
      ring[r] = b;
      r = (r + 1) & (N - 1);
    }
  }
}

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

void LzhDecode(std::span<const std::uint8_t> input, std::uint8_t* out, std::int32_t length) {
  auto decoder = std::make_unique<lzh::LzhDecoder>();
  decoder->Decode(input, out, length);
}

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
