/*
 * Scores positions and runs a negamax alpha-beta search over the global BoardStack, one board per
 * ply, with BestMoves holding the best move found at each ply and SearchNodes counting visits.
 * Evaluation sums positional weights, switching to a table where the squares beside empty corners
 * are penalised once any corner is taken. GameSearch8 and GameSearch10 send a full-window root
 * call to the bitboard search and every other call to the literal search. When SearchStopRequested
 * reports true, the literal search returns 0 from wherever it is.
 */
#include "search.h"

#include <cstring>

#include "fast_search.h"

std::int32_t SearchDepth = 1;
std::int32_t BestMoves[11];
std::uint64_t SearchNodes = 0;
thread_local const std::atomic<bool>* SearchStopFlag = nullptr;

namespace {

std::int32_t FinalScoreOn(const BoardGeometry& g, const Board& board, int a, int b) {
  int s = 0;
  for (int i = g.first; i < g.first + g.scanCount; ++i) {
    if (board[i] == a) ++s;
    else if (board[i] == b) --s;
  }
  // Finished games sit beyond DecidedScore but keep the disc margin: 40 to 24 gives 16 +
  // DecidedScore, and a draw gives 0.
  return s > 0 ? s + DecidedScore : s < 0 ? s - DecidedScore : 0;
}

std::int32_t EvaluateOn(const WeightTables& w, const Board& board, int a, int b) {
  const BoardGeometry& g = *w.geometry;
  // Corner rule: an empty corner makes its neighbours dangerous.
  std::int32_t taken[118];
  // The shared table is copied so corner overrides stay local to this call; the 118 slots must
  // cover scanCount.
  std::memcpy(taken, w.taken, sizeof taken);
  bool anyCorner = false;
  for (int k = 0; k < 4; ++k) {
    if (board[w.corners[k]] != Empty) {
      anyCorner = true;
      continue;
    }
    // Indices are made relative to g.first, like the weight arrays: C squares get -8 and the X
    // square -24.
    taken[w.cNeighbours[k][0] - g.first] = -8;
    taken[w.cNeighbours[k][1] - g.first] = -8;
    taken[w.xNeighbour[k] - g.first] = -24;
  }
  // With all four corners empty the overrides are discarded and the open table is used.
  const std::int32_t* weights = anyCorner ? taken : w.open;
  std::int32_t sumA = 0, sumB = 0, discsB = 0;
  for (int e = 0; e < g.scanCount; ++e) {
    int cell = board[g.first + e];
    if (cell == a) sumA += weights[e];
    else if (cell == b) { sumB += weights[e]; ++discsB; }
  }
  // An opponent with no discs left is scored as a decided win, whatever the weights say.
  return discsB == 0 ? DecidedScore : sumA - sumB;
}

template <std::size_t N>
std::int32_t LiteralSearch(const WeightTables& w, const std::array<int, N>& order, int move,
                           int mover, int side, int alpha, int beta, int ply) {
  const BoardGeometry& g = *w.geometry;
  ++SearchNodes;
  // Each ply fills slot ply + 1 from slot ply, so BoardStack needs at least SearchDepth + 2
  // boards.
  Board& board = BoardStack[ply + 1];
  std::memcpy(board.data(), BoardStack[ply].data(), g.copyBytes);
  // A pass that reaches the horizon is scored as a finished game.
  if (move == NoMove && ply == SearchDepth) return FinalScoreOn(g, board, mover, side);
  // At ply 0 no move is applied; the root searches a copy of board 0.
  if (move != NoMove && ply > 0) {
    ApplyMoveOn(g, board, move, mover, side);
    if (ply == SearchDepth) return EvaluateOn(w, board, mover, side);
  }
  BestMoves[ply] = NoMove;
  int found = NoMove;
  for (int m = 0; m < g.searchMoves; ++m) {
    if (SearchStopRequested()) return 0;
    int entry = order[m];
    if (!IsLegalOn(g, board, entry, side, mover)) continue;
    found = entry;
    // The child returns its score already negated, so v is from side's view and the window is
    // flipped for it.
    int v = LiteralSearch(w, order, entry, side, mover, -beta, -alpha, ply + 1);
    if (v > alpha) {
      alpha = v;
      BestMoves[ply] = entry;
      // A cutoff returns the failing value, negated for the caller.
      if (v >= beta) return -v;
    }
  }
  if (found != NoMove) return -alpha;
  // Two passes in a row end the game, so the position is scored as final.
  if (move == NoMove) return FinalScoreOn(g, board, mover, side);
  // A pass searches the same board one ply deeper with the roles swapped.
  int v = LiteralSearch(w, order, NoMove, side, mover, -beta, -alpha, ply + 1);
  if (v > alpha) alpha = v;
  return -alpha;
}

}  // namespace

std::int32_t FinalScore8(const Board& b, int a, int o) { return FinalScoreOn(Geometry8, b, a, o); }
std::int32_t FinalScore10(const Board& b, int a, int o) { return FinalScoreOn(Geometry10, b, a, o); }
std::int32_t Evaluate8(const Board& b, int a, int o) { return EvaluateOn(Weights8, b, a, o); }
std::int32_t Evaluate10(const Board& b, int a, int o) { return EvaluateOn(Weights10, b, a, o); }

std::int32_t LiteralSearch8(int move, int mover, int side, int alpha, int beta, int ply) {
  return LiteralSearch(Weights8, SearchOrder8, move, mover, side, alpha, beta, ply);
}
std::int32_t LiteralSearch10(int move, int mover, int side, int alpha, int beta, int ply) {
  return LiteralSearch(Weights10, SearchOrder10, move, mover, side, alpha, beta, ply);
}

namespace {

// The game's search runs on bitboards when called at the root with the full
// window, which is how the game calls it; any other call takes the literal
// path, so every call returns what the literal search would.
bool FastRootCall(int move, int mover, int side, int alpha, int beta, int ply) {
  // Only a root call with the full window, a real side, the matching opponent and a depth of at
  // least 1 qualifies.
  return ply == 0 && move == NoMove && alpha == -ScoreInfinity && beta == ScoreInfinity && (side == Light || side == Dark) &&
         mover == OpponentOf(side) && SearchDepth >= 1;
}

std::int32_t FastRoot(FastSearchResult (*fast)(const Board&, int, int, std::int32_t&,
                                               const std::atomic<bool>*),
                      const BoardGeometry& g, int side) {
  // Board 1 is filled as the literal search would at the root, so BoardStack looks the same after
  // either path.
  std::memcpy(BoardStack[1].data(), BoardStack[0].data(), g.copyBytes);
  BestMoves[0] = NoMove;
  // The fast search writes its chosen move directly into BestMoves[0], which stays NoMove if none
  // is chosen.
  FastSearchResult r = fast(BoardStack[0], side, SearchDepth, BestMoves[0], SearchStopFlag);
  SearchNodes += r.nodes;
  return r.value;
}

}  // namespace

std::int32_t GameSearch8(int move, int mover, int side, int alpha, int beta, int ply) {
  if (!FastRootCall(move, mover, side, alpha, beta, ply))
    return LiteralSearch8(move, mover, side, alpha, beta, ply);
  return FastRoot(FastSearch8, Geometry8, side);
}
std::int32_t GameSearch10(int move, int mover, int side, int alpha, int beta, int ply) {
  if (!FastRootCall(move, mover, side, alpha, beta, ply))
    return LiteralSearch10(move, mover, side, alpha, beta, ply);
  return FastRoot(FastSearch10, Geometry10, side);
}
