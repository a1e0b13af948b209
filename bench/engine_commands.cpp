// kantari-bench commands that exercise the engine: perft and search.
#include "engine_commands.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "board.h"
#include "board_text.h"
#include "perft.h"
#include "search.h"

namespace {

bool ParseSize(const std::string& text, int& size) {
  size = std::atoi(text.c_str());
  if (size == 8 || size == 10) return true;
  std::fprintf(stderr, "board size must be 8 or 10, not '%s'\n", text.c_str());
  return false;
}

}  // namespace

int RunPerft(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kantari-bench perft SIZE DEPTH\n");
    return 2;
  }
  int size = 0;
  if (!ParseSize(argv[0], size)) return 2;
  int depth = std::atoi(argv[1]);
  if (depth < 0) {
    std::fprintf(stderr, "depth must not be negative\n");
    return 2;
  }
  std::uint64_t leaves = Perft(StartBoard(size), size, Light, depth);
  std::printf("perft %d %d %llu\n", size, depth, static_cast<unsigned long long>(leaves));
  return 0;
}

bool ParsePositionLine(const std::string& line, int size, Board& board, int& side, std::string& error) {
  std::size_t space = line.find(' ');
  std::string text = line.substr(0, space);
  std::optional<Board> parsed = BoardFromText(text, size);
  if (!parsed) {
    error = text.size() != std::size_t(size * size)
                ? "board text has " + std::to_string(text.size()) + " characters, expected " +
                      std::to_string(size * size)
                : "board text may hold only 'w', 'b' and '+'";
    return false;
  }
  std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  if (rest != "w" && rest != "b") {
    error = "side to move missing or not 'w'/'b'";
    return false;
  }
  board = *parsed;
  side = rest == "w" ? Light : Dark;
  return true;
}

std::int32_t SearchPosition(const Board& board, int size, int side, int level,
                            std::int32_t (*search)(int, int, int, int, int, int)) {
  BoardSize = size;
  SelectVariant();
  BoardStack[0] = board;
  SideToMove = side;
  SearchDepth = level;
  return search(NoMove, Opponent(), SideToMove, -32767, 32767, 0);
}

int RunSearch(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kantari-bench search SIZE LEVEL FILE\n");
    return 2;
  }
  int size = 0;
  if (!ParseSize(argv[0], size)) return 2;
  int level = std::atoi(argv[1]);
  if (level < 1 || level > 9) {
    std::fprintf(stderr, "level must be 1 to 9\n");
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 2;
  }
  std::string line;
  int lineNo = 0, positions = 0;
  std::uint64_t totalNodes = 0;
  long long totalMicros = 0;
  BoardSize = size;
  SelectVariant();
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line == "\r") continue;
    Board board;
    int side = Light;
    std::string error;
    if (!ParsePositionLine(line, size, board, side, error)) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[2], lineNo, error.c_str());
      return 2;
    }
    SearchNodes = 0;
    auto start = std::chrono::steady_clock::now();
    std::int32_t value = SearchPosition(board, size, side, level, Variant.Search);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start).count();
    std::printf("%d %d %llu %lld\n", BestMoves[0], value, static_cast<unsigned long long>(SearchNodes),
                static_cast<long long>(micros));
    ++positions;
    totalNodes += SearchNodes;
    totalMicros += micros;
  }
  std::printf("total %d %llu %lld\n", positions, static_cast<unsigned long long>(totalNodes), totalMicros);
  return 0;
}
