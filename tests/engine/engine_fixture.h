// Helpers shared by the engine tests: boards from pictures (board_rows.h)
// and a fresh game.
#pragma once

#include "board.h"
#include "board_rows.h"
#include "record.h"
#include "search.h"

// Starts a new local game of the given size, as the program does.
inline void StartGame(int size) {
  BoardSize = size;
  NetGameRunning = false;
  ComputerSide = Dark;
  VersusComputer = true;
  NewGame();
}
