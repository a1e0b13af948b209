// kantari-bench commands that exercise the engine: perft, search and selfplay.
#include "engine_commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board.h"
#include "board_text.h"
#include "fast_search.h"
#include "perft.h"
#include "search.h"

namespace {

// atoi turns text that is not a number into 0, which fails the check like any size other than 8 or
// 10; the message quotes the text as given.
bool ParseSize(const std::string& text, int& size) {
  size = std::atoi(text.c_str());
  if (size == 8 || size == 10) return true;
  std::fprintf(stderr, "board size must be 8 or 10, not '%s'\n", text.c_str());
  return false;
}

}  // namespace

// main passes only the words after the command name, so argv[0] is SIZE and argv[1] DEPTH. Usage
// errors return 2; success prints "perft SIZE DEPTH LEAVES" and returns 0, with Light to move from
// the start position.
int RunPerft(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kantari-bench perft SIZE DEPTH\n");
    return 2;
  }
  int size = 0;
  if (!ParseSize(argv[0], size)) return 2;
  // Non-numeric depth text becomes 0 through atoi and passes the check below.
  int depth = std::atoi(argv[1]);
  if (depth < 0) {
    std::fprintf(stderr, "depth must not be negative\n");
    return 2;
  }
  std::uint64_t leaves = Perft(StartBoard(size), size, Light, depth);
  std::printf("perft %d %d %llu\n", size, depth, static_cast<unsigned long long>(leaves));
  return 0;
}

// The text before the first space goes to BoardFromText and the rest must be the side to move.
// board and side are written only when both parts are accepted.
bool ParsePositionLine(const std::string& line, int size, Board& board, int& side, std::string& error) {
  std::size_t space = line.find(' ');
  std::string text = line.substr(0, space);
  std::optional<Board> parsed = BoardFromText(text, size);
  if (!parsed) {
    // The length decides the message: for size 8, a 63-character text gets "board text has 63
    // characters, expected 64". Any refusal at the right length is reported as a character
    // problem.
    error = text.size() != std::size_t(size * size)
                ? "board text has " + std::to_string(text.size()) + " characters, expected " +
                      std::to_string(size * size)
                : "board text may hold only 'w', 'b' and '+'";
    return false;
  }
  // With no space, rest is empty and fails the side check below. Trailing carriage returns and
  // spaces are then dropped, so files with CRLF line ends still parse.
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

// The search reads its input from these globals, not from its arguments. It returns the root value
// and leaves the chosen move in BestMoves[0], which every caller reads right after the call.
std::int32_t SearchPosition(const Board& board, int size, int side, int level,
                            std::int32_t (*search)(int, int, int, int, int, int)) {
  BoardSize = size;
  SelectVariant();
  BoardStack[0] = board;
  SideToMove = side;
  SearchDepth = level;
  // The window runs from -ScoreInfinity to ScoreInfinity, with NoMove as the first argument and 0
  // as the last.
  return search(NoMove, Opponent(), SideToMove, -ScoreInfinity, ScoreInfinity, 0);
}

namespace {

using SearchFn = std::int32_t (*)(int, int, int, int, int, int);

// Processor time of this process, every search thread included: unlike the
// wall clock, not inflated when other processes share the machine.
long long ProcessCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // Seconds and nanoseconds are folded into microseconds: 2 s and 345678901 ns give 2345678.
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// A zero or negative divisor is replaced by 1, so Ratio(500, 0) is 500 rather than a division by
// zero.
double Ratio(long long a, long long b) { return double(a) / double(b > 0 ? b : 1); }

// One engine's answers and times over a positions file.
struct EngineRun {
  // Printed before each result and total when both engines run.
  const char* name;
  // Chosen by board size in RunSearch.
  SearchFn search;
  // Sum of SearchNodes over every position searched by this engine.
  std::uint64_t nodes = 0;
  long long totalMicros = 0, totalCpuMicros = 0;
  // Largest single-position time seen so far, wall and processor kept apart.
  long long worstMicros = 0, worstCpuMicros = 0;
  // Result of the most recent search, compared between the two engines for MISMATCH.
  int lastMove = NoMove;
  std::int32_t lastValue = 0;

  // One engine alone: "BEST VALUE NODES MICROSECONDS" per position.
  void SearchPlain(const Board& board, int size, int side, int level) {
    long long micros = RunTimed(board, size, side, level);
    std::printf("%d %d %llu %lld", lastMove, lastValue, static_cast<unsigned long long>(SearchNodes), micros);
  }

  // Both engines side by side: the name first, processor time last.
  void Search(const Board& board, int size, int side, int level) {
    // RunTimed returns only the wall time and adds the processor time into the totals. The
    // difference of the totals is therefore this position's processor time.
    long long cpuBefore = totalCpuMicros;
    long long micros = RunTimed(board, size, side, level);
    std::printf("%s %d %d %llu %lld %lld", name, lastMove, lastValue,
                static_cast<unsigned long long>(SearchNodes), micros, totalCpuMicros - cpuBefore);
  }

  // Run with the processor time added to the totals; returns the wall time.
  long long RunTimed(const Board& board, int size, int side, int level) {
    // The processor time spans Run whole, including the global setup in SearchPosition.
    long long cpuStart = ProcessCpuMicros();
    long long micros = Run(board, size, side, level);
    long long cpuMicros = ProcessCpuMicros() - cpuStart;
    totalCpuMicros += cpuMicros;
    if (cpuMicros > worstCpuMicros) worstCpuMicros = cpuMicros;
    return micros;
  }

  // Searches one position and adds it to the totals; returns the wall time.
  long long Run(const Board& board, int size, int side, int level) {
    // SearchNodes is a shared counter, reset so that it holds this search alone; SearchPlain and
    // Search print it after Run returns.
    SearchNodes = 0;
    auto start = std::chrono::steady_clock::now();
    lastValue = SearchPosition(board, size, side, level, search);
    long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start).count();
    // BestMoves is read before any other search can overwrite it.
    lastMove = BestMoves[0];
    nodes += SearchNodes;
    totalMicros += micros;
    if (micros > worstMicros) worstMicros = micros;
    return micros;
  }

  // "total POSITIONS NODES MICROSECONDS", then the processor time and its worst position.
  void PrintPlainTotal(int positions) const {
    std::printf("total %d %llu %lld cpu_us %lld worst %lld\n", positions, static_cast<unsigned long long>(nodes),
                totalMicros, totalCpuMicros, worstCpuMicros);
  }

  void PrintTotal(int positions) const {
    std::printf("total %s positions %d nodes %llu wall_us %lld worst %lld cpu_us %lld worst %lld\n", name,
                positions, static_cast<unsigned long long>(nodes), totalMicros, worstMicros, totalCpuMicros,
                worstCpuMicros);
  }
};

// The engines of "--engine NAME": literal, fast or both; "--threads N"
// sets the fast search's threads (0: as many as pay on this machine);
// "--build NAME" its build (best, generic, avx2 or avx512).
bool ParseEngines(int argc, char** argv, bool& literal, bool& fast) {
  // By default only the fast engine runs. Options may repeat, and a later --engine replaces an
  // earlier one.
  literal = false;
  fast = true;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--threads" && i + 1 < argc) {
      int threads = std::atoi(argv[++i]);
      // Only 0, 1 and 2 are accepted.
      if (threads < 0 || threads > 2) {
        std::fprintf(stderr, "threads must be 0, 1 or 2\n");
        return false;
      }
      SetFastSearchThreads(threads);
      continue;
    }
    if (arg == "--build" && i + 1 < argc) {
      std::string name = argv[++i];
      // Any unknown name maps to Best.
      SearchBuild build = name == "generic" ? SearchBuild::Generic
                          : name == "avx2"  ? SearchBuild::Avx2
                          : name == "avx512" ? SearchBuild::Avx512
                                             : SearchBuild::Best;
      // So Best with a name other than "best" means the name was unknown. SetFastSearchBuild
      // refusing a build means this processor cannot run it.
      if ((build == SearchBuild::Best && name != "best") || !SetFastSearchBuild(build)) {
        std::fprintf(stderr, "build must be best, generic, avx2 or avx512, and run on this processor: '%s'\n",
                     name.c_str());
        return false;
      }
      continue;
    }
    // Also catches a known flag given last with no value after it.
    if (arg != "--engine" || i + 1 >= argc) {
      std::fprintf(stderr, "unexpected argument '%s'\n", argv[i]);
      return false;
    }
    std::string name = argv[++i];
    if (name != "literal" && name != "fast" && name != "both") {
      std::fprintf(stderr, "engine must be literal, fast or both, not '%s'\n", name.c_str());
      return false;
    }
    // "both" sets both flags, "literal" only literal, and "fast" only fast.
    literal = name != "fast";
    fast = name != "literal";
  }
  return true;
}

}  // namespace

// argv[0] is SIZE, argv[1] LEVEL and argv[2] FILE, with options after. The return is 2 on bad
// input, 1 when both engines ran and disagreed on any position, else 0.
int RunSearch(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kantari-bench search SIZE LEVEL FILE [--engine literal|fast|both] [--threads 0|1|2]\n"
                 "       [--build best|generic|avx2|avx512]\n");
    return 2;
  }
  int size = 0;
  if (!ParseSize(argv[0], size)) return 2;
  int level = std::atoi(argv[1]);
  if (level < 1 || level > 9) {
    std::fprintf(stderr, "level must be 1 to 9\n");
    return 2;
  }
  bool useLiteral = false, useFast = true;
  // Options begin after the three positional arguments.
  if (!ParseEngines(argc - 3, argv + 3, useLiteral, useFast)) return 2;
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 2;
  }
  // Both runners are built whatever engines were chosen; only the selected ones search.
  EngineRun literal{"literal", size == 8 ? LiteralSearch8 : LiteralSearch10};
  EngineRun fast{"fast", size == 8 ? GameSearch8 : GameSearch10};
  std::string line;
  int lineNo = 0, positions = 0, mismatches = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Blank lines, including a lone CR from CRLF files, are skipped but still counted, so error
    // messages name the right line of the file.
    if (line.empty() || line == "\r") continue;
    Board board;
    int side = Light;
    std::string error;
    // The first bad line stops the run with 2; results for earlier lines have already been
    // printed.
    if (!ParsePositionLine(line, size, board, side, error)) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[2], lineNo, error.c_str());
      return 2;
    }
    if (useLiteral && useFast) {
      literal.Search(board, size, side, level);
      std::printf(" | ");
      fast.Search(board, size, side, level);
      // Engines must agree on both move and value; either differing counts as one mismatch.
      if (literal.lastMove != fast.lastMove || literal.lastValue != fast.lastValue) {
        ++mismatches;
        std::printf(" MISMATCH");
      }
    } else {
      (useLiteral ? literal : fast).SearchPlain(board, size, side, level);
    }
    std::printf("\n");
    ++positions;
  }
  // With one engine the run always ends with 0, since there is nothing to compare.
  if (!(useLiteral && useFast)) {
    (useLiteral ? literal : fast).PrintPlainTotal(positions);
    return 0;
  }
  literal.PrintTotal(positions);
  fast.PrintTotal(positions);
  // Each speedup is literal over fast: literal 3000 µs against fast 1000 µs prints 3.0.
  std::printf("speedup wall total %.1f worst %.1f cpu total %.1f worst %.1f mismatches %d\n",
              Ratio(literal.totalMicros, fast.totalMicros), Ratio(literal.worstMicros, fast.worstMicros),
              Ratio(literal.totalCpuMicros, fast.totalCpuMicros), Ratio(literal.worstCpuMicros, fast.worstCpuMicros),
              mismatches);
  return mismatches == 0 ? 0 : 1;
}

namespace {

// A small deterministic generator (the standard distributions are not
// the same everywhere).
struct SelfPlayRandom {
  std::mt19937_64 engine;
  // Below(n) takes the raw 64-bit output modulo n, giving 0 to n-1. n must be positive: Below(5)
  // yields 0 to 4.
  int Below(int n) { return static_cast<int>(engine() % static_cast<std::uint64_t>(n)); }
};

// Plays one game with each side at its own level, some moves at random, and
// returns the position (with a move to make) reached after `sampleAt` discs.
bool PlayAndSample(int size, SelfPlayRandom& random, int sampleAt, Board& sample, int& sampleSide) {
  // The levels array is indexed by side value. Entries 2 and 3 get a random level of 1 to 5, and
  // entries 0 and 1 stay 0.
  const BoardGeometry& g = GeometryFor(size);
  Board board = StartBoard(size);
  int levels[4] = {0, 0, 1 + random.Below(5), 1 + random.Below(5)};
  int side = Light;
  // The game ends after two passes in a row; a side with a move resets the count. Ending before
  // sampleAt discs returns false.
  for (int passes = 0; passes < 2;) {
    std::vector<int> moves = LegalMoves(board, size, side);
    if (moves.empty()) {
      ++passes;
      side = OpponentOf(side);
      continue;
    }
    passes = 0;
    // Discs are counted before a move is chosen, so the sampled position always has a legal move
    // for sampleSide.
    int discs = SurveyBoard(board, size).lightDiscs + SurveyBoard(board, size).darkDiscs;
    if (discs >= sampleAt) {
      sample = board;
      sampleSide = side;
      return true;
    }
    // A random move is drawn every turn, even when the search replaces it. The generator then
    // advances the same way whichever branch is taken.
    int move = moves[random.Below(static_cast<int>(moves.size()))];
    // Values 20 to 99 mean 80 of 100 moves come from the search and 20 keep the random choice.
    if (random.Below(100) >= 20) {
      SearchPosition(board, size, side, levels[side], size == 8 ? GameSearch8 : GameSearch10);
      move = BestMoves[0];
    }
    ApplyMoveOn(g, board, move, side, OpponentOf(side));
    side = OpponentOf(side);
  }
  return false;
}

}  // namespace

// argv[0] is SIZE, argv[1] COUNT and argv[2] SEED. The same seed replays the same games, and a
// count of 0 or less writes nothing.
int RunSelfPlay(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kantari-bench selfplay SIZE COUNT SEED\n");
    return 2;
  }
  int size = 0;
  if (!ParseSize(argv[0], size)) return 2;
  int count = std::atoi(argv[1]);
  // The seed is read in base 10; text that is not a number gives seed 0.
  SelfPlayRandom random{std::mt19937_64(std::strtoull(argv[2], nullptr, 10))};
  // Midgame: between a third and two thirds of the board filled.
  int cells = size * size, low = cells / 3, high = 2 * cells / 3;
  for (int written = 0; written < count;) {
    Board board;
    int side = Light;
    // A game that ends before its target writes nothing and is not counted. The loop plays another
    // with the generator carrying on.
    if (!PlayAndSample(size, random, low + random.Below(high - low + 1), board, side)) continue;
    std::printf("%s %s\n", BoardToText(board, size).c_str(), side == Light ? "w" : "b");
    ++written;
  }
  return 0;
}
