/*
 * Counts every move path to a fixed depth by plain recursion, picking the 8x8 or 10x10 geometry
 * and move order once at the entry and passing them down. Each legal move is played on a copy, so
 * the caller's board is never changed.
 */
#include "perft.h"

namespace {

template <std::size_t N>
std::uint64_t PerftWith(const BoardGeometry& g, const std::array<int, N>& order, const Board& board,
                        int side, int depth) {
  // A path that reaches the requested depth counts as one leaf.
  if (depth == 0) return 1;
  int opponent = OpponentOf(side);
  std::uint64_t leaves = 0;
  bool moved = false;
  for (int index : order) {
    if (!IsLegalOn(g, board, index, side, opponent)) continue;
    moved = true;
    Board next = board;
    ApplyMoveOn(g, next, index, side, opponent);
    leaves += PerftWith(g, order, next, opponent, depth - 1);
  }
  if (moved) return leaves;
  // A pass is a ply, unless the opponent cannot move either: then the game is over here.
  for (int index : order)
    if (IsLegalOn(g, board, index, opponent, side))
      return PerftWith(g, order, board, opponent, depth - 1);
  // Neither side can move, so the game ended here and counts as a single leaf even with depth
  // left.
  return 1;
}

}  // namespace

std::uint64_t Perft(const Board& board, int boardSize, int side, int depth) {
  // Any size other than 8 is searched with the 10x10 geometry.
  if (boardSize == 8) return PerftWith(Geometry8, SearchOrder8, board, side, depth);
  return PerftWith(Geometry10, SearchOrder10, board, side, depth);
}
