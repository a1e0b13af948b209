// The game's search on bitboards: the same tree, leaf scores, pass rules and
// choice of move as the literal search, found with a transposition table,
// move ordering and null-window probes.
#pragma once

#include <atomic>
#include <cstdint>

#include "board.h"

struct FastSearchResult {
  std::int32_t value = 0;      // as the root of the literal search returns it
  std::uint64_t nodes = 0;     // positions visited
};

// Searches board for side to move at depth plies (depth >= 1), as the
// literal search does from the root with the window (-ScoreInfinity,
// ScoreInfinity). The best move is written to bestMove as the final pass finds
// it (NoMove when the side has none); stop, when not null, ends the search
// within one node and the value is then 0.
FastSearchResult FastSearch8(const Board& board, int side, int depth, std::int32_t& bestMove,
                             const std::atomic<bool>* stop);
FastSearchResult FastSearch10(const Board& board, int side, int depth, std::int32_t& bestMove,
                              const std::atomic<bool>* stop);

// How many threads a search may use: 1, or 2 for every deeper pass; 0 (the
// default) for a second thread only where a search is long and the machine
// has at least two cores.
void SetFastSearchThreads(int threads);

// The builds of the search, each for the instruction sets it names; Best
// picks the fastest this processor runs.
enum class SearchBuild { Best, Generic, Avx2, Avx512 };

// Which build searches from now on; false (and nothing changes) when this
// processor cannot run it.
bool SetFastSearchBuild(SearchBuild build);
