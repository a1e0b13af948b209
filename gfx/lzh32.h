#pragma once

// LZHUF: LZSS over a 4096-byte ring with adaptive Huffman coding of literals
// and match lengths. The packed resources carry such a stream; the packer tool
// produces it with LzhEncode, the program reads it with LzhDecode.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lzh {

// Ring buffer size (12-bit positions).
inline constexpr int N = 4096;
// Longest match.
inline constexpr int F = 60;
// Matches code lengths THRESHOLD + 1 to F.
inline constexpr int THRESHOLD = 2;
// Alphabet: 256 literals and the match lengths.
inline constexpr int N_CHAR = 256 - THRESHOLD + F;
// Nodes of the Huffman tree.
inline constexpr int T = N_CHAR * 2 - 1;
// Index of the root.
inline constexpr int R = T - 1;
// Root frequency at which the tree is rebuilt.
inline constexpr unsigned MAX_FREQ = 0x8000;
// Where the first byte is written in the ring; the positions before it hold spaces.
inline constexpr int RING_START = N - F;

// The adaptive Huffman tree shared by the coder and the decoder. Node i is
// a leaf when son[i] >= T (its symbol is son[i] - T); otherwise its children
// are son[i] and son[i] + 1. Nodes are kept sorted by frequency.
struct HuffTree {
  std::uint32_t freq[T + 1];
  std::int32_t prnt[T + N_CHAR];
  std::int32_t son[T];

  // The starting tree: every symbol with frequency 1.
  void Start();
  // Counts one more occurrence of symbol c and restores the ordering.
  void Update(int c);

 private:
  // Halves every leaf frequency and rebuilds the internal nodes.
  void Rebuild();
  // The last node from `from` on whose frequency is below k.
  int LastBelow(int from, std::uint32_t k) const;
};

// Decoder state for one stream; every call of Decode starts afresh, so separate
// decoders may run on separate threads.
struct LzhDecoder {
  HuffTree tree;
  std::uint8_t ring[N];
  const std::uint8_t* in = nullptr;
  std::size_t inSize = 0;
  std::size_t inPos = 0;
  std::uint64_t bitBuffer = 0;  // unread bits, most significant first
  int bitCount = 0;

  // Writes exactly `length` bytes to `out` (nothing when length <= 0).
  // Input bytes beyond the end of `input` read as zero.
  void Decode(std::span<const std::uint8_t> input, std::uint8_t* out, std::int32_t length);

 private:
  void Refill();
  int GetBit();
  int GetByte();
  int DecodeChar();
  int DecodePosition();
};

}  // namespace lzh

// Decodes an LZHUF stream into `out`, writing exactly `length` bytes.
void LzhDecode(std::span<const std::uint8_t> input, std::uint8_t* out, std::int32_t length);

// Encodes `data` as an LZHUF stream that LzhDecode turns back into `data`.
// `maxChain` bounds the candidates examined per position (speed against size).
std::vector<std::uint8_t> LzhEncode(std::span<const std::uint8_t> data, int maxChain = 256);
