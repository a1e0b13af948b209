// The computer's search: fixed-depth negamax with alpha-beta over the board
// stack, moves tried in SearchOrder, a positional evaluation with
// corner-dependent weights and a disc-difference score at the end.
#pragma once

#include <atomic>
#include <cstdint>

#include "board.h"

// Computer level 1..9: the number of plies searched.
extern std::int32_t SearchDepth;
// The best move found so far at each ply; entry 0 is the search's answer.
extern std::int32_t BestMoves[11];
// Calls of the search since the counter was last cleared (for benchmarks).
extern std::uint64_t SearchNodes;

// The terminate request the running search polls before each candidate move;
// set per thread by the search worker, null when no one can stop the search.
extern thread_local const std::atomic<bool>* SearchStopFlag;
inline bool SearchStopRequested() {
  return SearchStopFlag != nullptr && SearchStopFlag->load(std::memory_order_relaxed);
}

// Scores shared by both searches. A finished position scores its disc
// difference moved past DecidedScore (a win above it, a loss below minus it,
// a draw 0), and a position where the other side has no discs left scores
// DecidedScore itself: any decided game outranks every positional score.
constexpr int DecidedScore = 32000;
// The root window (-ScoreInfinity, ScoreInfinity): no score reaches it, and it
// fits the 16 bits the fast search's table stores bounds in.
constexpr int ScoreInfinity = 32767;

// Score of a finished position for side a against side b.
std::int32_t FinalScore8(const Board& board, int a, int b);
std::int32_t FinalScore10(const Board& board, int a, int b);
// Positional score for side a against side b.
std::int32_t Evaluate8(const Board& board, int a, int b);
std::int32_t Evaluate10(const Board& board, int a, int b);

// The search as the rules define it: one board copy per ply on the board
// stack, candidates in SearchOrder, no move list. Kept as the reference.
std::int32_t LiteralSearch8(int move, int mover, int side, int alpha, int beta, int ply);
std::int32_t LiteralSearch10(int move, int mover, int side, int alpha, int beta, int ply);

// The search the game uses (through BoardVariant).
std::int32_t GameSearch8(int move, int mover, int side, int alpha, int beta, int ply);
std::int32_t GameSearch10(int move, int mover, int side, int alpha, int beta, int ply);

// The weight of each cell, laid out like the board from the first playing
// index (entry = index - first). WeightsTaken holds the values with the
// corner rule for every corner occupied; CornerWeights() applies the rule.
struct WeightTables {
  const BoardGeometry* geometry;
  std::int32_t open[118];
  std::int32_t taken[118];
  int corners[4];
  int cNeighbours[4][2];
  int xNeighbour[4];
};
extern const WeightTables Weights8;
extern const WeightTables Weights10;
