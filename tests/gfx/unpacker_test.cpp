// Opening containers and turning unpacked pictures into 32-bit pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "pack_helpers.h"
#include "resource_stream.h"
#include "unpacker.h"

namespace {

// A planar picture whose every byte says where it came from: plane p, row y, column x.
std::vector<std::uint8_t> PlanarPicture(int width, int height) {
  std::vector<std::uint8_t> planes;
  for (int p = 0; p < 3; ++p)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) planes.push_back(static_cast<std::uint8_t>(p * 64 + y * 8 + x));
  return planes;
}

std::uint32_t Pixel(int red, int green, int blue) { return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue; }

}  // namespace

class PlanarFlip : public testing::TestWithParam<int> {};

// Memory row height - 1 - y holds picture row y; red, green, blue come from planes 0, 1, 2.
TEST_P(PlanarFlip, PutsTheBottomRowFirst) {
  const int width = 3, height = GetParam();
  std::vector<std::uint32_t> pixels(width * height + 1, 0xDEADBEEF);
  UnpackPlanarTo32(MakeContainer(PlanarPicture(width, height)), pixels.data(), width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int v = y * 8 + x;
      EXPECT_EQ(pixels[(height - 1 - y) * width + x], Pixel(v, 64 + v, 128 + v)) << "picture row " << y << " col " << x;
    }
  EXPECT_EQ(pixels.back(), 0xDEADBEEFu);
}

INSTANTIATE_TEST_SUITE_P(Heights, PlanarFlip, testing::Values(1, 2, 3, 4));

TEST(UnpackRgbTo32, KeepsTriplesAndRowOrderAndClearsByte3) {
  std::vector<std::uint8_t> triples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 × 2
  std::vector<std::uint32_t> pixels(4, 0xFFFFFFFF);
  UnpackRgbTo32(MakeContainer(triples), pixels.data(), 2, 2);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0x030201, 0x060504, 0x090807, 0x0C0B0A}));
}

TEST(UnpackPlanarTo32, ShortStreamLeavesBlackNotGarbage) {
  // The container promises fewer bytes than the picture needs.
  std::vector<std::uint8_t> planes = PlanarPicture(2, 2);
  planes.resize(6);
  std::vector<std::uint32_t> pixels(4, 0xFFFFFFFF);
  UnpackPlanarTo32(MakeContainer(planes), pixels.data(), 2, 2);
  // Red is present for all four pixels, green for picture row 0, blue for none.
  EXPECT_EQ(pixels[0], Pixel(8, 0, 0));  // picture row 1 comes first
  EXPECT_EQ(pixels[3], Pixel(1, 65, 0));
}

TEST(UnpackResource, WritesAtMostTheDestinationAndTheStoredLength) {
  std::vector<std::uint8_t> data = Bytes("abcdefgh");
  std::vector<std::uint8_t> container = MakeContainer(data);
  std::vector<std::uint8_t> small(5, '.');
  EXPECT_EQ(UnpackResource(container, std::span(small).first(3)), 3);
  EXPECT_EQ(std::string(small.begin(), small.end()), "abc..");
  std::vector<std::uint8_t> large(12, '.');
  EXPECT_EQ(UnpackResource(container, large), 8);
  EXPECT_EQ(std::string(large.begin(), large.end()), "abcdefgh....");
}

TEST(UnpackResourceAlloc, AllocatesTheStoredLength) {
  std::vector<std::uint8_t> data = Bytes("packed resource");
  EXPECT_EQ(UnpackResourceAlloc(MakeContainer(data)), data);
  // A stored length below the data cuts it; a negative one or a stub yields nothing.
  EXPECT_EQ(UnpackResourceAlloc(MakeContainer(data, 6)), Bytes("packed"));
  EXPECT_TRUE(UnpackResourceAlloc(MakeContainer(data, -5)).empty());
  EXPECT_TRUE(UnpackResourceAlloc(std::vector<std::uint8_t>{1, 0, 0}).empty());
}

// A stored length beyond what the stream can decode to is cut to that bound:
// a container of a few bytes does not ask for megabytes.
TEST(UnpackResourceAlloc, BoundsTheStoredLengthByTheStream) {
  for (const std::int32_t stated : {1 << 24, 0x7FFFFFFF}) {
    const std::vector<std::uint8_t> container = {std::uint8_t(stated), std::uint8_t(stated >> 8),
                                                 std::uint8_t(stated >> 16), std::uint8_t(stated >> 24), 0x5A};
    EXPECT_EQ(UnpackedLength(container), LongestUnpacked(1));
    EXPECT_EQ(UnpackResourceAlloc(container).size(), std::size_t(LongestUnpacked(1)));
    std::vector<std::uint8_t> dest(1000, '.');
    EXPECT_EQ(UnpackResource(container, dest), LongestUnpacked(1));
    EXPECT_EQ(dest[LongestUnpacked(1)], '.');
  }
}

// The bound never cuts a real stream, not even the densest one the packer makes.
TEST(UnpackResourceAlloc, BoundLeavesEveryRealStreamWhole) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(50000);
  for (auto& b : noise) b = std::uint8_t(random());
  for (const std::vector<std::uint8_t>& data :
       {std::vector<std::uint8_t>(300000, 0), noise, Bytes("a"), Bytes("abcabcabcabcabcabcabc")}) {
    const std::vector<std::uint8_t> container = MakeContainer(data);
    EXPECT_GE(LongestUnpacked(container.size() - 4), std::int64_t(data.size()));
    EXPECT_EQ(UnpackResourceAlloc(container), data);
  }
}

TEST(ReadResource, MissingNameRaisesAnErrorNamingIt) {
  EXPECT_FALSE(ResourceExists("NO_SUCH_RESOURCE"));
  try {
    UnpackResourceAlloc("NO_SUCH_RESOURCE");
    FAIL() << "no exception";
  } catch (const ResourceNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("NO_SUCH_RESOURCE"), std::string::npos);
    EXPECT_EQ(e.Name(), "NO_SUCH_RESOURCE");
  }
  EXPECT_THROW(ReadResource(""), std::runtime_error);
}
