// A saved game as it comes from a file: refused without a change to the game
// in memory, or loaded so that it saves back to the same bytes and can be
// stepped through from the first move to the last.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board.h"
#include "record.h"
#include "search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BoardSize = 8;
  NetGameRunning = false;
  ComputerSide = Dark;
  VersusComputer = true;
  NewGame();
  const std::vector<std::uint8_t> before = GameRecord->Serialize();

  const std::vector<std::uint8_t> bytes(data, data + size);
  const FileResult r = GameRecord->Deserialize(bytes);
  if (!r) {
    if (GameRecord->Serialize() != before) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> expected = bytes;
  expected.back() = expected.back() != 0;
  if (GameRecord->Serialize() != expected) std::abort();

  BoardSize = GameRecord->boardSize;
  SelectVariant();
  while (GameRecord->StepBack()) {
  }
  if (GameRecord->position != 0) std::abort();
  while (GameRecord->StepForward()) SurveyPosition();
  if (GameRecord->position != GameRecord->count) std::abort();
  return 0;
}
