// The game record: every move with the position it was made from, stepping
// back and forward through it, and the saved-game (.smr) file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board.h"

// One recorded move: 156 bytes in the file.
struct TrackerEntry {
  std::int32_t move;
  std::int32_t mover;
  std::int32_t opponent;
  Board before;  // board 0 just before the move
};
constexpr int TrackerEntryBytes = 156;

// Result of reading or writing a saved game.
enum class FileStatus {
  Ok,
  NotOurs,    // wrong magic: ignored silently
  Damaged,    // our magic, but the content is not a valid game
  IoError,    // cannot be created, opened, read or written
};
struct FileResult {
  FileStatus status = FileStatus::Ok;
  std::string message;  // for Damaged and IoError: a text to show the user
  explicit operator bool() const { return status == FileStatus::Ok; }
};

// The .smr magic, "0RMS" as a little-endian integer.
constexpr std::uint32_t SavedGameMagic = 0x534D5230;

class OBoardTracker {
 public:
  explicit OBoardTracker(std::int32_t boardSize) : boardSize(boardSize) {}

  // Records a move about to be applied to board 0; drops the moves ahead.
  void Add(int move, int mover, int opponent);
  // Shows the position before the previous entry; false at the start.
  bool StepBack();
  // Replays the entry at the shown position; false at the end.
  bool StepForward();

  // Writes every entry, ComputerSide and the opponent flag.
  FileResult SaveToFile(const std::string& fileName) const;
  // Reads a whole file and replaces this record only when it is valid.
  FileResult LoadFromFile(const std::string& fileName);

  // The file image of this record (what SaveToFile writes).
  std::vector<std::uint8_t> Serialize() const;
  // Parses a file image; on success replaces the record, ComputerSide and
  // VersusComputer; on failure changes nothing.
  FileResult Deserialize(const std::vector<std::uint8_t>& bytes);

  std::int32_t count = 0;
  std::int32_t position = 0;
  std::vector<TrackerEntry> entries;
  std::int32_t boardSize;
};

// The record of the current game.
extern std::unique_ptr<OBoardTracker> GameRecord;

// Replaces GameRecord by an empty record for BoardSize.
void ResetRecord();
