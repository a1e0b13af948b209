/*
 * Keeps the move list of the current game in a global tracker and moves through it by copying
 * stored positions into board 0. Add cuts the list at the shown position, StepBack restores an
 * entry's board, and StepForward restores it and replays the move. The list is written as a
 * little-endian image of a header, fixed-size entries and a trailer. Deserialize checks everything
 * into a local vector before touching any state, so a failing load leaves the record and globals
 * as they were.
 */
#include "record.h"

#include "file_read.h"
#include "file_replace.h"

#include <cerrno>
#include <cstring>

std::unique_ptr<OBoardTracker> GameRecord;

void ResetRecord() { GameRecord = std::make_unique<OBoardTracker>(BoardSize); }

void OBoardTracker::Add(int move, int mover, int opponent) {
  // Recording drops anything past the shown position: at position 3 of 7 entries, count becomes 4
  // and the new move is entry 3.
  count = position + 1;
  entries.resize(count);
  // The board is taken as it stands, so this must run before the move is applied to board 0.
  entries.back() = TrackerEntry{move, mover, opponent, BoardStack[0]};
  position = count;
}

bool OBoardTracker::StepBack() {
  if (position < 1) return false;
  --position;
  const TrackerEntry& e = entries[position];
  // The mover of the undone entry is to move again, and game over is cleared because a move was
  // made from this position.
  BoardStack[0] = e.before;
  SideToMove = e.mover;
  GameOver = false;
  return true;
}

bool OBoardTracker::StepForward() {
  if (position >= count) return false;
  const TrackerEntry& e = entries[position];
  // Replay starts from the stored board, not from whatever board 0 holds now.
  BoardStack[0] = e.before;
  SideToMove = e.opponent;
  Variant.ApplyMove(BoardStack[0], e.move, e.mover, e.opponent);
  ++position;
  return true;
}

namespace {

constexpr std::size_t HeaderBytes = 12;
constexpr std::size_t TrailerBytes = 5;

// Low byte first: 0x01020304 is written as 04 03 02 01.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
}

std::int32_t GetInt(const std::uint8_t* p) {
  // The top byte is widened to unsigned before the 24-bit shift so a byte of 0x80 or more never
  // shifts into the sign bit of an int.
  std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

FileResult Damaged(const std::string& why) {
  return {FileStatus::Damaged, "Файл партии повреждён: " + why};
}

// A board is usable only with its 0 border intact and codes 1-3 inside.
bool BoardIsSound(const BoardGeometry& g, const Board& b) {
  // The mailbox adds a one-cell ring: 100 cells for 8x8, 144 for 10x10.
  int mailbox = (g.size + 2) * (g.size + 2);
  for (int i = 0; i < mailbox; ++i) {
    bool playing = IsPlayingCell(g, i);
    if (playing ? (b[i] < Empty || b[i] > Dark) : b[i] != OffBoard) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> OBoardTracker::Serialize() const {
  std::vector<std::uint8_t> out;
  // Layout: magic, board size and count (12 bytes), then per entry three ints and the board, then
  // ComputerSide and one flag byte.
  out.reserve(HeaderBytes + TrackerEntryBytes * entries.size() + TrailerBytes);
  PutInt(out, static_cast<std::int32_t>(SavedGameMagic));
  PutInt(out, boardSize);
  PutInt(out, count);
  for (int k = 0; k < count; ++k) {
    const TrackerEntry& e = entries[k];
    PutInt(out, e.move);
    PutInt(out, e.mover);
    PutInt(out, e.opponent);
    out.insert(out.end(), e.before.begin(), e.before.end());
  }
  PutInt(out, ComputerSide);
  // During a network game the flag is written as 0 whatever VersusComputer holds.
  out.push_back(NetGameRunning ? 0 : (VersusComputer ? 1 : 0));
  return out;
}

FileResult OBoardTracker::Deserialize(const std::vector<std::uint8_t>& bytes) {
  // The magic is checked before the length so a short foreign file is reported as NotOurs, with no
  // message, not as damaged.
  if (bytes.size() < 4 || static_cast<std::uint32_t>(GetInt(bytes.data())) != SavedGameMagic)
    return {FileStatus::NotOurs, {}};
  if (bytes.size() < HeaderBytes + TrailerBytes) return Damaged("файл слишком короткий");
  std::int32_t size = GetInt(&bytes[4]);
  if (size != 8 && size != 10) return Damaged("неверный размер доски");
  const BoardGeometry& g = GeometryFor(size);
  // A record holds placed discs of one line of play: at most every free cell once.
  std::int32_t n = GetInt(&bytes[8]);
  // Limits are the free cells after the four starting discs: 60 moves on 8x8, 96 on 10x10.
  if (n < 0 || n > g.size * g.size - 4) return Damaged("неверное число ходов");
  // The length must match exactly: 8x8 with 60 moves is 12 + 156 * 60 + 5 = 9377 bytes.
  if (bytes.size() != HeaderBytes + TrackerEntryBytes * std::size_t(n) + TrailerBytes)
    return Damaged("неверная длина файла");

  std::vector<TrackerEntry> loaded(n);
  for (int k = 0; k < n; ++k) {
    const std::uint8_t* p = &bytes[HeaderBytes + TrackerEntryBytes * std::size_t(k)];
    TrackerEntry& e = loaded[k];
    e.move = GetInt(p);
    e.mover = GetInt(p + 4);
    e.opponent = GetInt(p + 8);
    std::memcpy(e.before.data(), p + 12, BoardBytes);
    if (!IsPlayingCell(g, e.move)) return Damaged("ход вне доски");
    bool sidesOk = (e.mover == Light && e.opponent == Dark) || (e.mover == Dark && e.opponent == Light);
    if (!sidesOk) return Damaged("неверный цвет фишек");
    if (!BoardIsSound(g, e.before)) return Damaged("неверная позиция");
  }
  const std::uint8_t* tail = &bytes[bytes.size() - TrailerBytes];
  const std::int32_t computerSide = GetInt(tail);
  if (computerSide != Light && computerSide != Dark) return Damaged("неверный цвет компьютера");

  // State changes only after every check passed; position at the end means StepBack undoes the
  // last move and StepForward has nothing to replay.
  entries = std::move(loaded);
  boardSize = size;
  count = n;
  position = n;
  ComputerSide = computerSide;
  VersusComputer = tail[4] != 0;
  return {};
}

FileResult OBoardTracker::SaveToFile(const std::string& fileName) const {
  const ReplaceResult r = ReplaceFileContents(fileName, Serialize());
  switch (r.status) {
    // Only a read-only target gets its own text; Failed falls through to the message with the
    // writer's detail.
    case ReplaceStatus::Ok: return {};
    case ReplaceStatus::ReadOnly:
      return {FileStatus::IoError, "Файл " + fileName + " защищён от записи: партия не сохранена"};
    case ReplaceStatus::Failed: break;
  }
  return {FileStatus::IoError, "Не удаётся записать файл " + fileName + ": " + r.detail};
}

FileResult OBoardTracker::LoadFromFile(const std::string& fileName) {
  // Longest valid file: a 10x10 record of 96 moves.
  constexpr std::size_t Longest = HeaderBytes + TrackerEntryBytes * 96 + TrailerBytes;
  // The longest valid file is 12 + 156 * 96 + 5 = 14993 bytes; the limit passed is one byte more.
  ReadFileResult read = ReadRegularFile(fileName, Longest + 1);
  switch (read.status) {
    case ReadStatus::Ok: return Deserialize(read.bytes);
    case ReadStatus::NotRegular:
      // A FIFO, a device or a socket: nothing a saved game can be.
      if (read.error != EISDIR)
        return {FileStatus::IoError, "Не удаётся открыть файл " + fileName + ": это не обычный файл"};
      break;
    case ReadStatus::Absent:
    case ReadStatus::Failed: break;
  }
  return {FileStatus::IoError, "Не удаётся открыть файл " + fileName + ": " + std::strerror(read.error)};
}
