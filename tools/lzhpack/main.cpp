// kantari-lzhpack: the build-time packer of the program's resources.
//   kantari-lzhpack pack IN OUT                  one file into a container
//   kantari-lzhpack unpack IN OUT                a container back to its bytes
//   kantari-lzhpack manifest MANIFEST OUTDIR QRC every resource of a manifest
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "container.h"
#include "manifest.h"

namespace {

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

int Usage() {
  std::fprintf(stderr,
               "usage: kantari-lzhpack pack IN OUT\n"
               "       kantari-lzhpack unpack IN OUT\n"
               "       kantari-lzhpack manifest MANIFEST OUTDIR QRCNAME\n");
  return 2;
}

int Run(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "pack") == 0) {
    WriteFile(argv[3], PackContainer(ReadFile(argv[2])));
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) {
    WriteFile(argv[3], UnpackContainer(ReadFile(argv[2])));
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "manifest") == 0) {
    int count = PackManifest(argv[2], argv[3], argv[4]);
    std::printf("%d resources listed in %s\n", count, argv[4]);
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "kantari-lzhpack: %s\n", ex.what());
    return 1;
  }
}
