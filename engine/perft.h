// Move-path counting, the self-check of the rules.
#pragma once

#include <cstdint>

#include "board.h"

// Counts the sequences of depth plies from board with side to move, where a
// pass (no legal move while the opponent has one) is one ply and a finished
// game is a leaf wherever it ends.
std::uint64_t Perft(const Board& board, int boardSize, int side, int depth);
