#pragma once

#include <cstdint>
#include <string>

#include "board.h"

int RunPerft(int argc, char** argv);
int RunSearch(int argc, char** argv);
// Writes COUNT midgame positions from games the program plays against itself.
int RunSelfPlay(int argc, char** argv);

// One line of a positions file: board text, a space, "w" or "b".
bool ParsePositionLine(const std::string& line, int size, Board& board, int& side, std::string& error);
// Sets up the globals for the position and runs the given search at its root.
std::int32_t SearchPosition(const Board& board, int size, int side, int level,
                            std::int32_t (*search)(int, int, int, int, int, int));
