#pragma once

// LZHUF: LZSS over a 4096-byte ring with adaptive Huffman coding of literals
// and match lengths. The packed resources carry such a stream; the packer tool
// produces it with LzhEncode, the program reads it with LzhDecode. Both are
// in the library kantari_lzh, each in a file of its own (lzh32_encode.cpp,
// lzh32.cpp), so a program that only decodes links no coder.

#include <array>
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

// Shared by the decoder (lzh32.cpp) and the coder (lzh32_encode.cpp).
inline constexpr PositionTables Positions;
static_assert(Positions.dCode[31] == 0 && Positions.dCode[32] == 1 && Positions.dCode[255] == 63);
static_assert(Positions.dLen[79] == 4 && Positions.dLen[80] == 5 && Positions.dLen[240] == 8);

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
