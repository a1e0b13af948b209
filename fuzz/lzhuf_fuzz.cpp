// A packed container as it comes from the executable: unpacked into a buffer
// of the length its stream can hold and into pictures of a few sizes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "unpacker.h"

namespace {

// Small pictures whose size the container's first bytes choose.
void UnpackPictures(std::span<const std::uint8_t> container) {
  const int width = container.empty() ? 1 : container[0] % 17 + 1;
  const int height = container.size() < 2 ? 1 : container[1] % 13 + 1;
  std::vector<std::uint32_t> pixels(std::size_t(width) * height + 1, 0xFEEDFACEu);
  UnpackPlanarTo32(container, pixels.data(), width, height);
  UnpackRgbTo32(container, pixels.data(), width, height);
  if (pixels.back() != 0xFEEDFACEu) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> container(data, size);
  const std::vector<std::uint8_t> unpacked = UnpackResourceAlloc(container);
  if (std::int64_t(unpacked.size()) > LongestUnpacked(size < 4 ? 0 : size - 4)) std::abort();
  UnpackPictures(container);
  return 0;
}
