// The LZHUF coder and decoder: the adaptive tree against the textbook update,
// hand-built streams for the decoder's corner cases, and round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "lzh32.h"
#include "pack_helpers.h"
#include "resource_stream.h"
#include "unpacker.h"

using namespace lzh;

namespace {

// The published update with its linear search, kept here as the reference for
// the faster search in HuffTree.
struct ReferenceTree {
  unsigned freq[T + 1];
  int prnt[T + N_CHAR];
  int son[T];

  void Start() {
    for (int i = 0; i < N_CHAR; i++) {
      freq[i] = 1;
      son[i] = i + T;
      prnt[i + T] = i;
    }
    for (int i = 0, j = N_CHAR; j <= R; i += 2, j++) {
      freq[j] = freq[i] + freq[i + 1];
      son[j] = i;
      prnt[i] = prnt[i + 1] = j;
    }
    freq[T] = 0xffff;
    prnt[R] = 0;
  }

  void Reconst() {
    int j = 0;
    for (int i = 0; i < T; i++)
      if (son[i] >= T) {
        freq[j] = (freq[i] + 1) / 2;
        son[j] = son[i];
        j++;
      }
    for (int i = 0, n = N_CHAR; n < T; i += 2, n++) {
      unsigned f = freq[n] = freq[i] + freq[i + 1];
      int k;
      for (k = n - 1; f < freq[k]; k--) {
      }
      k++;
      for (int m = n; m > k; --m) {
        freq[m] = freq[m - 1];
        son[m] = son[m - 1];
      }
      freq[k] = f;
      son[k] = i;
    }
    for (int i = 0; i < T; i++) {
      int k = son[i];
      if (k >= T) {
        prnt[k] = i;
      } else {
        prnt[k] = prnt[k + 1] = i;
      }
    }
  }

  void Update(int c) {
    if (freq[R] == MAX_FREQ) Reconst();
    c = prnt[c + T];
    do {
      unsigned k = ++freq[c];
      int l;
      if (k > freq[l = c + 1]) {
        while (k > freq[++l]) {
        }
        l--;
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
    } while ((c = prnt[c]) != 0);
  }
};

// Writes symbols with a tree of its own, so streams can be built by hand.
class StreamBuilder {
 public:
  StreamBuilder() { tree_.Start(); }

  StreamBuilder& Literal(char c) { return Symbol(static_cast<std::uint8_t>(c)); }

  // A match of `length` bytes starting `distance` bytes back.
  StreamBuilder& Match(int length, int distance) {
    Symbol(length - THRESHOLD + 255);
    int pos = distance - 1;
    // Upper 6 bits below 1 use the 3-bit prefix 000 (see the position tables).
    EXPECT_LT(pos, 64) << "the builder only writes near positions";
    Bits(0, 3);
    Bits(static_cast<std::uint32_t>(pos), 6);
    return *this;
  }

  std::vector<std::uint8_t> Finish() {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < bits_.size(); i += 8) {
      std::uint8_t b = 0;
      for (std::size_t k = 0; k < 8; ++k) b = static_cast<std::uint8_t>((b << 1) | (i + k < bits_.size() ? bits_[i + k] : 0));
      bytes.push_back(b);
    }
    return bytes;
  }

 private:
  StreamBuilder& Symbol(int c) {
    std::vector<int> path;
    for (int k = tree_.prnt[c + T]; k != R; k = tree_.prnt[k]) path.push_back(k & 1);
    bits_.insert(bits_.end(), path.rbegin(), path.rend());
    tree_.Update(c);
    return *this;
  }
  void Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
  }

  ReferenceTree tree_;
  std::vector<int> bits_;
};

std::string Decode(const std::vector<std::uint8_t>& stream, int length) {
  std::string out(static_cast<std::size_t>(length), '\0');
  LzhDecode(stream, reinterpret_cast<std::uint8_t*>(out.data()), length);
  return out;
}

}  // namespace

TEST(HuffTree, FollowsTheTextbookUpdateThroughRebuilds) {
  auto tree = std::make_unique<HuffTree>();
  auto reference = std::make_unique<ReferenceTree>();
  tree->Start();
  reference->Start();
  std::mt19937 random(7);
  // Skewed symbols make long runs of equal counts and deep trees; 80000 updates
  // pass the rebuild threshold twice.
  std::geometric_distribution<int> skewed(0.05);
  for (int n = 0; n < 80000; ++n) {
    int c = n % 3 == 0 ? static_cast<int>(random() % N_CHAR) : std::min(skewed(random), N_CHAR - 1);
    tree->Update(c);
    reference->Update(c);
    if (n % 997 == 0 || n == 79999) {
      ASSERT_TRUE(std::equal(tree->freq, tree->freq + T + 1, reference->freq)) << "after " << n;
      ASSERT_TRUE(std::equal(tree->son, tree->son + T, reference->son)) << "after " << n;
      ASSERT_TRUE(std::equal(tree->prnt, tree->prnt + T + N_CHAR, reference->prnt)) << "after " << n;
    }
  }
}

struct DecodeCase {
  const char* what;
  std::vector<std::uint8_t> stream;
  int length;
  std::string expected;
};

class HandBuiltStream : public testing::TestWithParam<DecodeCase> {};

TEST_P(HandBuiltStream, DecodesAsTheRingDictates) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decode(c.stream, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Decoder, HandBuiltStream,
    testing::Values(
        DecodeCase{"literals", StreamBuilder().Literal('K').Literal('a').Finish(), 2, "Ka"},
        // The ring starts with spaces: a first match copies them.
        DecodeCase{"match into the initial spaces", StreamBuilder().Match(4, 1).Literal('x').Finish(), 5, "    x"},
        DecodeCase{"match reaching back past the first byte", StreamBuilder().Literal('A').Match(5, 3).Finish(), 6,
                   "A  A  "},
        // The source overlaps the bytes being written: the last bytes repeat.
        DecodeCase{"overlap at distance 1", StreamBuilder().Literal('z').Match(6, 1).Finish(), 7, "zzzzzzz"},
        DecodeCase{"overlap at distance 2", StreamBuilder().Literal('x').Literal('y').Match(7, 2).Finish(), 9,
                   "xyxyxyxyx"},
        // A match running past the stored length is cut there.
        DecodeCase{"match cut at the length", StreamBuilder().Literal('q').Match(60, 1).Finish(), 4, "qqqq"}),
    [](const testing::TestParamInfo<DecodeCase>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(LzhDecoder, WritesAndReadsNothingForLengthZeroOrBelow) {
  std::vector<std::uint8_t> stream = StreamBuilder().Literal('a').Finish();
  auto decoder = std::make_unique<LzhDecoder>();
  for (int length : {0, -1, -100000}) {
    std::uint8_t out[4] = {7, 7, 7, 7};
    decoder->Decode(stream, out, length);
    EXPECT_EQ(decoder->inPos, 0u) << length;
    EXPECT_EQ(std::count(out, out + 4, 7), 4) << length;
  }
}

TEST(LzhDecoder, NeverWritesPastTheLength) {
  std::vector<std::uint8_t> stream = StreamBuilder().Literal('q').Match(60, 1).Finish();
  std::vector<std::uint8_t> out(64, 0xEE);
  LzhDecode(stream, out.data(), 10);
  EXPECT_EQ(std::count(out.begin(), out.begin() + 10, 'q'), 10);
  EXPECT_EQ(std::count(out.begin() + 10, out.end(), 0xEE), 54);
}

TEST(LzhDecoder, ReadsMissingInputAsZeroNotBeyondTheBuffer) {
  std::vector<std::uint8_t> data(3000);
  std::mt19937 random(3);
  for (auto& b : data) b = static_cast<std::uint8_t>(random() % 7);
  const std::vector<std::uint8_t> stream = LzhEncode(data);
  const std::size_t cut = stream.size() / 2;
  // The cut stream sits in a larger buffer whose tail is garbage; the decoder
  // must act as if zeros followed the cut.
  std::vector<std::uint8_t> garbageAfter(stream.begin(), stream.begin() + cut);
  garbageAfter.resize(stream.size() + 64, 0xFF);
  std::vector<std::uint8_t> zerosAfter(stream.begin(), stream.begin() + cut);
  zerosAfter.resize(stream.size() + 64, 0x00);
  std::vector<std::uint8_t> fromCut(data.size()), fromZeros(data.size());
  LzhDecode(std::span(garbageAfter).first(cut), fromCut.data(), static_cast<int>(data.size()));
  LzhDecode(zerosAfter, fromZeros.data(), static_cast<int>(data.size()));
  EXPECT_EQ(fromCut, fromZeros);
  // The part before the cut is still right.
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 100, fromCut.begin()));
}

struct RoundTripCase {
  const char* what;
  std::vector<std::uint8_t> data;
  double maxRatio;  // packed size / size must stay at or below this
};

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed, int range) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(random() % range);
  return v;
}

std::vector<std::uint8_t> Repeating(std::size_t n, const std::string& unit) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(unit[i % unit.size()]);
  return v;
}

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, DecodesToTheInput) {
  const RoundTripCase& c = GetParam();
  for (int chain : {1, 256}) {
    std::vector<std::uint8_t> stream = LzhEncode(c.data, chain);
    std::vector<std::uint8_t> out(c.data.size() + 1, 0xAB);
    LzhDecode(stream, out.data(), static_cast<int>(c.data.size()));
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin())) << "chain " << chain;
    EXPECT_EQ(out.back(), 0xAB);
    if (!c.data.empty()) {
      EXPECT_LE(double(stream.size()) / double(c.data.size()), c.maxRatio) << "chain " << chain;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Coder, RoundTrip,
    testing::Values(RoundTripCase{"empty", {}, 0},
                    RoundTripCase{"one byte", {0x41}, 2.0},
                    RoundTripCase{"three spaces", Bytes("   "), 2.0},
                    RoundTripCase{"random bytes", RandomBytes(20000, 1, 256), 1.15},
                    RoundTripCase{"few symbols", RandomBytes(20000, 2, 4), 0.45},
                    RoundTripCase{"one byte repeated", Repeating(100000, "\x7f"), 0.03},
                    RoundTripCase{"random beyond one ring", RandomBytes(5000, 3, 256), 1.15},
                    RoundTripCase{"text", Repeating(30000, "Kantari plays on 8x8 and 10x10 boards. "), 0.05},
                    RoundTripCase{"leading spaces", Bytes("                                   then text"), 0.6}),
    [](const testing::TestParamInfo<RoundTripCase>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(RoundTrip, LongPeriodReachesTheFarEndOfTheRing) {
  // A random block repeated at a distance of exactly 4096 and just beyond it.
  std::vector<std::uint8_t> block = RandomBytes(4096, 9, 256);
  std::vector<std::uint8_t> data = block;
  data.insert(data.end(), block.begin(), block.end());
  data.push_back(1);
  data.insert(data.end(), block.begin(), block.end());
  std::vector<std::uint8_t> stream = LzhEncode(data);
  std::vector<std::uint8_t> out(data.size());
  LzhDecode(stream, out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(out, data);
  // The second copy came from the far end of the ring; the third lies one byte
  // too far back and costs as much as the first.
  EXPECT_LT(stream.size(), data.size() * 3 / 4);
}

TEST(RoundTrip, RealPictureFromTheExecutable) {
  if (!ResourceExists("BORDR_V")) GTEST_SKIP() << "BORDR_V is not embedded";
  std::vector<std::uint8_t> picture = UnpackResourceAlloc("BORDR_V");
  ASSERT_FALSE(picture.empty());
  std::vector<std::uint8_t> stream = LzhEncode(picture);
  std::vector<std::uint8_t> out(picture.size());
  LzhDecode(stream, out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(out, picture);
}
