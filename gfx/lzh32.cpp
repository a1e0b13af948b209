// The LZHUF decoder, and the adaptive tree it shares with the coder.
#include "lzh32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace lzh {

// Each symbol starts at count 1 in leaf node i; internal nodes from N_CHAR up join consecutive
// pairs, so the root R ends at N_CHAR.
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
  // freq[T] is the sentinel past the root; prnt[R] = 0 ends Update's climb.
  freq[T] = 0xFFFF;
  prnt[R] = 0;
}

void HuffTree::Rebuild() {
  // Collect the leaves in the first half of the table with halved counts.
  int j = 0;
  for (int i = 0; i < T; ++i) {
    if (son[i] >= T) {
      // Rounding up keeps each count at least 1: 3 becomes 2.
      freq[j] = (freq[i] + 1) / 2;
      son[j] = son[i];
      ++j;
    }
  }
  // Join pairs into internal nodes, inserting each where the order stays sorted.
  for (int i = 0, n = N_CHAR; n < T; i += 2, ++n) {
    std::uint32_t f = freq[i] + freq[i + 1];
    // Insert after equal counts; f ≥ freq[i + 1] keeps the pair below the insertion point.
    int k = n - 1;
    while (f < freq[k]) --k;
    ++k;
    std::memmove(&freq[k + 1], &freq[k], (n - k) * sizeof(freq[0]));
    freq[k] = f;
    std::memmove(&son[k + 1], &son[k], (n - k) * sizeof(son[0]));
    son[k] = i;
  }
  // Parents are set only now, after the shifts have moved nodes.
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
  // Probes double in distance, e.g. from = 5 tests nodes 6, 7, 9, 13.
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
    // A count that passes its neighbour's swaps places with l, the last node still below it,
    // keeping the table sorted.
    if (k > freq[c + 1]) {
      int l = LastBelow(c + 1, k);
      freq[c] = freq[l];
      freq[l] = k;

      // The nodes trade subtrees, so each moved child's prnt is redirected.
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
  // Tops up until over 56 bits wait; bytes past the input read as zero.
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
  // c is the first child of the next node; each bit picks c or c + 1.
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
  // The first byte gives the upper six bits and dLen; dLen - 2 more bits complete the code. Byte
  // 0x10 then bit 1 gives i = 33, position 33.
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
  // Spaces before RING_START, as in the coder's buffer.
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
    // Symbol 256 means length 3; the cut keeps the copy inside out.
    int len = std::min(c - 255 + THRESHOLD, length - count);
    // Byte by byte, so an overlapping copy works: distance 1 repeats one byte.
    for (int k = 0; k < len; ++k) {
      std::uint8_t b = ring[(from + k) & (N - 1)];
      out[count++] = b;
      ring[r] = b;
      r = (r + 1) & (N - 1);
    }
  }
}

}  // namespace lzh

void LzhDecode(std::span<const std::uint8_t> input, std::uint8_t* out, std::int32_t length) {
  // Each call gets a fresh heap-allocated decoder.
  auto decoder = std::make_unique<lzh::LzhDecoder>();
  decoder->Decode(input, out, length);
}
