// kantari-bench commands for the packed resources and the graphics store.
#include "resource_commands.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "grholder.h"
#include "resource_stream.h"
#include "unpacker.h"

namespace fs = std::filesystem;

namespace {

// An odd count gives a single middle value as the median: index 4 of 9.
constexpr int Runs = 9;

// This thread's processor time in ms: 1 s and 500000 ns give 1000.5.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Medians of `Runs` calls, in milliseconds: wall time and this thread's CPU
// time (the second is steadier on a busy machine).
struct Timing {
  double wall;
  double cpu;
};

// Wall and processor lists are sorted apart, so the two medians may come from different runs.
Timing Measure(const std::function<void()>& work) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < Runs; ++i) {
    // The wall clock starts before and stops after the processor clock, so each wall time brackets
    // its processor time.
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuMs();
    work();
    cpu.push_back(ThreadCpuMs() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

enum class Layout { Planar, Interleaved, Grey, Wave, Raw, Bitmap, Image };

// width and height are 0 except for the pixel layouts; extension is used only by Raw.
struct Expected {
  Layout layout;
  int width = 0;
  int height = 0;
  const char* extension = ".bin";
};

// How each resource is unpacked and written. Unknown names are written as they are.
const std::map<std::string, Expected> Layouts = {
    {"ANIM_B1", {Layout::Planar, 1220, 488}},      {"ANIM_B2", {Layout::Planar, 915, 488}},
    {"ANIM_B3", {Layout::Planar, 1220, 488}},      {"BORDR_H", {Layout::Planar, 530, 80}},
    {"BORDR_V", {Layout::Planar, 80, 490}},        {"INTRO_BACKFON", {Layout::Interleaved, 256, 256}},
    {"INTRO_FONTIM", {Layout::Grey, 2820, 20}},    {"INTRO_FRONTIM", {Layout::Grey, 380, 260}},
    {"RULERS_TEXT", {Layout::Raw, 0, 0, ".rtf"}},  {"INTRO_3DMESH", {Layout::Raw}},
    {"INTRO_GRAD", {Layout::Raw}},                 {"BETA_FLAG", {Layout::Raw}},
    {"CONNECT_BMP", {Layout::Bitmap}},             {"CONNECT_TXT", {Layout::Bitmap}},
    {"PACK_BMP", {Layout::Bitmap}},                {"PACK_TXT", {Layout::Bitmap}},
};

// An exact name in Layouts wins first. Then rfind(prefix, 0) == 0 tests for a prefix: SOUND_ gives
// a wave, MENU_, BUTTON_ or ICON_ give Image, and anything else is Raw.
Expected LayoutOf(const std::string& name) {
  auto it = Layouts.find(name);
  if (it != Layouts.end()) return it->second;
  if (name.rfind("SOUND_", 0) == 0) return {Layout::Wave, 0, 0, ".wav"};
  if (name.rfind("MENU_", 0) == 0 || name.rfind("BUTTON_", 0) == 0 || name.rfind("ICON_", 0) == 0)
    return {Layout::Image};
  return {Layout::Raw};
}

// The result is the stream state after the write, so a failure to open or to write returns false.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Saves bottom-up 32-bit pixels as a PNG with the top row first.
bool SavePixels(const fs::path& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
  // The QImage only borrows pixels with a stride of four bytes per pixel. mirrored returns a new,
  // flipped image, which is what gets saved.
  QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
  return image.mirrored(false, true).save(QString::fromStdString(path.string()), "PNG");
}

// Saves bottom-up one-byte pixels as a greyscale PNG with the top row first.
bool SaveGrey(const fs::path& path, const std::vector<std::uint8_t>& bytes, int width, int height) {
  QImage image(bytes.data(), width, height, width, QImage::Format_Grayscale8);
  return image.mirrored(false, true).save(QString::fromStdString(path.string()), "PNG");
}

// Checks a wave image: RIFF length + 8 == size, PCM mono 16000 Hz 8 bit.
bool IsExpectedWave(const std::vector<std::uint8_t>& w) {
  // Little-endian reads. Offset 4 holds the RIFF length, 20 the format (1 is PCM), 22 channels, 24
  // sample rate and 34 bits per sample.
  auto u32 = [&](std::size_t at) { return std::uint32_t(w[at]) | w[at + 1] << 8 | w[at + 2] << 16 | std::uint32_t(w[at + 3]) << 24; };
  auto u16 = [&](std::size_t at) { return unsigned(w[at] | w[at + 1] << 8); };
  // The size test comes first and && stops there, so the reads stay inside the data. A 1044-byte
  // image must hold 1036 at offset 4.
  return w.size() >= 44 && std::memcmp(w.data(), "RIFF", 4) == 0 && u32(4) + 8 == w.size() &&
         std::memcmp(&w[8], "WAVEfmt ", 8) == 0 && u16(20) == 1 && u16(22) == 1 && u32(24) == 16000 &&
         u16(34) == 8;
}

// Unpacks one resource into dir; returns an error text, empty when all went well.
std::string ExportResource(const std::string& name, const fs::path& dir) {
  const Expected e = LayoutOf(name);
  const std::vector<std::uint8_t> stored = ReadResource(name);
  // Computed in size_t so width times height cannot overflow int. It is 0 for layouts without a
  // size.
  const std::size_t pixels = static_cast<std::size_t>(e.width) * e.height;
  switch (e.layout) {
    case Layout::Planar:
    case Layout::Interleaved: {
      // Three bytes per pixel: ANIM_B1 has 1220 × 488 = 595360 pixels, so 1786080 bytes.
      const std::size_t expected = 3 * pixels;
      // The stored length is checked before unpacking, so the surface allocated next fits the
      // unpacked data.
      if (std::size_t(StoredLength(stored)) != expected) return "unpacked length is not " + std::to_string(expected);
      std::vector<std::uint32_t> surface(pixels);
      if (e.layout == Layout::Planar)
        UnpackPlanarTo32(stored, surface.data(), e.width, e.height);
      else
        UnpackRgbTo32(stored, surface.data(), e.width, e.height);
      return SavePixels(dir / (name + ".png"), surface, e.width, e.height) ? "" : "cannot write the PNG";
    }
    case Layout::Grey: {
      std::vector<std::uint8_t> bytes = UnpackResourceAlloc(stored);
      // One byte per pixel: INTRO_FONTIM needs 2820 × 20 = 56400 bytes.
      if (bytes.size() != pixels) return "unpacked length is not " + std::to_string(pixels);
      return SaveGrey(dir / (name + ".png"), bytes, e.width, e.height) ? "" : "cannot write the PNG";
    }
    case Layout::Wave: {
      std::vector<std::uint8_t> wave = UnpackResourceAlloc(stored);
      if (!IsExpectedWave(wave)) return "not a PCM mono 16000 Hz 8-bit RIFF WAVE image";
      return WriteBytes(dir / (name + ".wav"), wave) ? "" : "cannot write the file";
    }
    case Layout::Bitmap: {
      // Bitmap resources are read as BMP straight from the stored bytes, with no unpacking, and
      // re-saved as PNG.
      QImage image = QImage::fromData(stored.data(), static_cast<int>(stored.size()), "BMP");
      if (image.isNull()) return "not a readable BMP";
      return image.save(QString::fromStdString((dir / (name + ".png")).string()), "PNG") ? "" : "cannot write the PNG";
    }
    case Layout::Image:
      // The stored bytes are written unchanged under a .png name.
      return WriteBytes(dir / (name + ".png"), stored) ? "" : "cannot write the file";
    case Layout::Raw:
      return WriteBytes(dir / (name + e.extension), stored) ? "" : "cannot write the file";
  }
  return "";
}

}  // namespace

// Times unpacking ANIM_B1, then PrepareFrameSet for three styles on both sizes, then a plain copy
// as a baseline. A missing resource stops the timing with 1.
int RunSheets(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: kantari-bench sheets\n");
    return 2;
  }
  std::printf("# medians of %d runs: wall ms, then this thread's cpu ms\n", Runs);
  try {
    // The unpacked bytes are discarded; only the time is kept.
    Timing unpack = Measure([&] { UnpackResourceAlloc(ReadResource("ANIM_B1")); });
    std::printf("unpack ANIM_B1 %.2f cpu %.2f\n", unpack.wall, unpack.cpu);
    for (int size : {8, 10})
      for (int style = 0; style < 3; ++style) {
        Timing t = Measure([&] { PrepareFrameSet(style, size == 10); });
        std::printf("frameset %d %d %.2f cpu %.2f\n", style, size, t.wall, t.cpu);
      }
  } catch (const ResourceNotFound& ex) {
    std::fprintf(stderr, "%s\n", ex.what());
    return 1;
  }
  // 1786080 is ANIM_B1's unpacked length (1220 × 488 × 3), so the copy moves as many bytes as that
  // unpack produces.
  std::vector<std::uint8_t> from(1786080, 1), to(1786080);
  Timing copy = Measure([&] {
    std::memcpy(to.data(), from.data(), from.size());
    // Feeds a byte of the copy back into the source, so each run depends on the one before.
    from[0] = to[1];
  });
  std::printf("memcpy %zu %.3f cpu %.3f\n", from.size(), copy.wall, copy.cpu);
  return 0;
}

// Directory creation errors go into ec and then show up as failed writes. The run returns 1 when
// anything failed or no resources exist.
int RunResources(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: kantari-bench resources DIR\n");
    return 2;
  }
  const fs::path dir = argv[0];
  std::error_code ec;
  fs::create_directories(dir, ec);
  int failures = 0;
  const std::vector<std::string> names = ResourceNames();
  for (const std::string& name : names) {
    std::string error = ExportResource(name, dir);
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      ++failures;
    }
  }
  // Each frame sheet also as the game scales it for the 10 x 10 board.
  for (int style = 0; style < 3; ++style) {
    // For style 0 this is "ANIM_B1_10".
    const std::string name = "ANIM_B" + std::to_string(style + 1) + "_10";
    PreparedSheet prepared;
    try {
      prepared = PrepareFrameSet(style, true);
    } catch (const ResourceNotFound& ex) {
      std::fprintf(stderr, "%s\n", ex.what());
      ++failures;
      continue;
    }
    // The pixels are copied out before Unlock is called on the sheet, and the PNG is saved from
    // the copy.
    const std::uint32_t* pixels = prepared.sheet->Pixels();
    const std::vector<std::uint32_t> surface(pixels, pixels + std::size_t(prepared.width) * prepared.height);
    prepared.sheet->Unlock();
    if (!SavePixels(dir / (name + ".png"), surface, prepared.width, prepared.height)) {
      std::fprintf(stderr, "%s: cannot write the PNG\n", name.c_str());
      ++failures;
    }
  }
  std::printf("%zu resources, %d failed, written to %s\n", names.size(), failures, dir.string().c_str());
  return failures == 0 && !names.empty() ? 0 : 1;
}
