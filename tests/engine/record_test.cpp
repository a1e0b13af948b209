/*
 * Tests the game record in two parts. The first part covers stepping back and forward through
 * moves, and how a new move drops the moves ahead. The second covers the saved file: its layout
 * and how saving and loading behave on the real file system (read-only targets, links, special
 * files, long names, leftover temporaries, damaged contents). The RecordFiles fixture gives each
 * test its own empty folder and a fresh 8x8 game, and Listing proves nothing stray was left
 * behind. PlayFirstLegal drives the shared global game state, so records are built by real play.
 * DamagedFiles corrupts one field of a real save and checks that loading refuses it with the game
 * in memory untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "engine_fixture.h"
#include "file_replace.h"

namespace {

namespace fs = std::filesystem;

// Plays the first legal move in SearchOrder, recording it as the window does.
void PlayFirstLegal() {
  const BoardGeometry& g = GeometryFor(BoardSize);
  for (int i = 0; i < BoardBytes; ++i) {
    // Cells are tried in the board size's search order, so the move chosen is the same on every
    // run.
    int index = (BoardSize == 8 ? SearchOrder8[i % 64] : SearchOrder10[i % 100]);
    if (!Variant.IsLegal(BoardStack[0], index, SideToMove, Opponent())) continue;
    // The move is recorded before it is applied, so the entry can hold the board as it was before
    // the move; UndoThenNewMoveDropsTheMovesAhead compares that board with the one reached by
    // stepping back.
    GameRecord->Add(index, SideToMove, Opponent());
    Variant.ApplyMove(BoardStack[0], index, SideToMove, Opponent());
    // Handing the turn over keeps SideToMove equal to the mover that the next recorded entry will
    // hold.
    SideToMove = Opponent();
    return;
  }
  (void)g;
  // FAIL only returns from this helper, so the calling test goes on after reporting the failure.
  FAIL() << "no legal move";
}

class RecordFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("kantari-record-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Game state is global, so each test starts a new 8x8 game rather than inherit the previous
    // test's moves.
    StartGame(8);
  }
  // Everything a save left behind goes with the folder, including read-only files, which POSIX
  // lets a writable folder drop.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Truncating matters when a test rewrites a file with fewer bytes than it had.
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // The names in the test's folder, sorted, each followed by a space.
  std::string Listing() const {
    std::vector<std::string> names;
    // Hidden names and subfolders are listed too, which lets tests catch any leftover temporary
    // file.
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& n : names) text += n + ' ';
    return text;
  }

  fs::path dir_;
};

// Three moves, two steps back to position 1 with count still 3, replay to the end, then back to 1
// again; a new move there leaves count 2 and position 2.
TEST(GameRecordTest, UndoThenNewMoveDropsTheMovesAhead) {
  StartGame(8);
  EXPECT_EQ(GameRecord->position, 0);
  EXPECT_EQ(GameRecord->count, 0);
  for (int k = 0; k < 3; ++k) PlayFirstLegal();
  const Board afterThree = BoardStack[0];
  ASSERT_TRUE(GameRecord->StepBack());
  ASSERT_TRUE(GameRecord->StepBack());
  EXPECT_EQ(GameRecord->position, 1);
  EXPECT_EQ(GameRecord->count, 3);
  // At position 1 the board is the one entry 1 was played from, that is, the board after the first
  // move.
  EXPECT_EQ(BoardStack[0], GameRecord->entries[1].before);
  EXPECT_EQ(SideToMove, GameRecord->entries[1].mover);

  // Forward twice replays the same position.
  ASSERT_TRUE(GameRecord->StepForward());
  ASSERT_TRUE(GameRecord->StepForward());
  EXPECT_EQ(BoardStack[0], afterThree);
  // At position equal to count there is nothing ahead, so StepForward fails and the board stays as
  // it was.
  EXPECT_FALSE(GameRecord->StepForward());
  EXPECT_EQ(BoardStack[0], afterThree);

  GameRecord->StepBack();
  GameRecord->StepBack();
  PlayFirstLegal();
  // Entries 1 and 2 are replaced by the single new move, so count drops from 3 to 2.
  EXPECT_EQ(GameRecord->count, 2);
  EXPECT_EQ(GameRecord->position, 2);
}

TEST(GameRecordTest, StepBackAtTheStartChangesNothing) {
  StartGame(10);
  // GameOver is set first so the test can show that a refused StepBack leaves it alone too.
  GameOver = true;
  EXPECT_FALSE(GameRecord->StepBack());
  EXPECT_EQ(BoardStack[0], StartBoard(10));
  EXPECT_TRUE(GameOver);
}

TEST_F(RecordFiles, NewGameSavesSeventeenBytes) {
  // An empty record is a 12-byte header followed by 5 closing bytes: 12 + 5 = 17.
  ASSERT_TRUE(GameRecord->SaveToFile(Path("empty.smr")));
  auto bytes = ReadAll(Path("empty.smr"));
  ASSERT_EQ(bytes.size(), 17u);
  // Four fixed bytes come first, then board size 8 and move count 0, each as a little-endian
  // int32.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<std::uint8_t>{0x30, 0x52, 0x4D, 0x53, 8, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes[12], Dark);
  // Byte 12 starts the int32 that the damage cases below treat as the computer's side, and byte 16
  // is the last byte, which NetworkGameSavesNoComputerOpponent ties to VersusComputer.
  EXPECT_EQ(bytes[16], 1);
  EXPECT_EQ(Listing(), "empty.smr ");
}

// All five entries are saved even though the position is back at 3. Each entry is 156 bytes (three
// int32 fields plus a 144-byte board), so 17 + 156 * 5 = 797 bytes.
TEST_F(RecordFiles, RoundTripKeepsEveryEntryByteForByte) {
  for (int k = 0; k < 5; ++k) PlayFirstLegal();
  GameRecord->StepBack();
  GameRecord->StepBack();
  ComputerSide = Light;
  VersusComputer = false;
  ASSERT_TRUE(GameRecord->SaveToFile(Path("game.smr")));
  auto saved = ReadAll(Path("game.smr"));
  EXPECT_EQ(saved.size(), 17u + 156u * 5u);

  // Loading into a 10x10 game shows that the board size, the side settings and the entries all
  // come from the file; position is set to count.
  StartGame(10);
  FileResult r = GameRecord->LoadFromFile(Path("game.smr"));
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(GameRecord->count, 5);
  EXPECT_EQ(GameRecord->position, 5);
  EXPECT_EQ(GameRecord->boardSize, 8);
  EXPECT_EQ(ComputerSide, Light);
  EXPECT_FALSE(VersusComputer);
  ASSERT_TRUE(GameRecord->SaveToFile(Path("again.smr")));
  // Saving the loaded game again gives identical bytes, so nothing was lost on the round trip.
  EXPECT_EQ(ReadAll(Path("again.smr")), saved);
}

TEST_F(RecordFiles, NetworkGameSavesNoComputerOpponent) {
  PlayFirstLegal();
  // In a network game the last byte is saved as 0 even though VersusComputer is true.
  NetGameRunning = true;
  VersusComputer = true;
  ASSERT_TRUE(GameRecord->SaveToFile(Path("net.smr")));
  NetGameRunning = false;
  EXPECT_EQ(ReadAll(Path("net.smr")).back(), 0);
}

TEST_F(RecordFiles, SavingIntoAMissingFolderReportsAnError) {
  FileResult r = GameRecord->SaveToFile(Path("no/such/folder/game.smr"));
  EXPECT_EQ(r.status, FileStatus::IoError);
  EXPECT_FALSE(r.message.empty());
}

// Saving over what is already there: the old file's kind decides what happens.
TEST_F(RecordFiles, ReadOnlyTargetIsRefusedAndKept) {
  // The read-only file must be refused, keeping its contents and mode, with no temporary file left
  // beside it.
  WriteAll(Path("kept.smr"), {1, 2, 3});
  fs::permissions(Path("kept.smr"), fs::perms::owner_read | fs::perms::group_read);
  FileResult r = GameRecord->SaveToFile(Path("kept.smr"));
  EXPECT_EQ(r.status, FileStatus::IoError);
  EXPECT_NE(r.message.find("kept.smr"), std::string::npos);
  EXPECT_NE(r.message.find("защищён от записи"), std::string::npos) << r.message;
  EXPECT_EQ(ReadAll(Path("kept.smr")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(fs::status(Path("kept.smr")).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Listing(), "kept.smr ");
}

TEST_F(RecordFiles, ReplacedFileKeepsItsPermissions) {
  // The old file's mode, including others_read, must carry over to the file that replaces it.
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  WriteAll(Path("game.smr"), {1, 2, 3});
  fs::permissions(Path("game.smr"), mode);
  ASSERT_TRUE(GameRecord->SaveToFile(Path("game.smr")));
  // Serialize gives exactly the bytes that SaveToFile writes, which later tests rely on.
  EXPECT_EQ(ReadAll(Path("game.smr")), GameRecord->Serialize());
  EXPECT_EQ(fs::status(Path("game.smr")).permissions(), mode);
}

// link2.smr points to link.smr, which points to real/game.smr. Relative targets resolve from the
// link's own folder, so saving through link2.smr must write real/game.smr and leave both links in
// place.
TEST_F(RecordFiles, SavingThroughALinkWritesTheFileItPointsTo) {
  fs::create_directory(dir_ / "real");
  WriteAll(Path("real/game.smr"), {1, 2, 3});
  fs::create_symlink("real/game.smr", dir_ / "link.smr");
  fs::create_symlink("link.smr", dir_ / "link2.smr");
  ASSERT_TRUE(GameRecord->SaveToFile(Path("link2.smr")));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.smr"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.smr"));
  EXPECT_EQ(ReadAll(Path("real/game.smr")), GameRecord->Serialize());
  EXPECT_EQ(Listing(), "link.smr link2.smr real ");
}

TEST_F(RecordFiles, FilesNamedLikeATemporaryAreLeftAlone) {
  // A ".part" suffix is not the temporary-file pattern, so neither this file nor the folder of the
  // same shape may be touched.
  WriteAll(Path("game.smr.part"), {7});
  fs::create_directory(dir_ / "other.smr.part");
  ASSERT_TRUE(GameRecord->SaveToFile(Path("game.smr")));
  ASSERT_TRUE(GameRecord->SaveToFile(Path("other.smr")));
  EXPECT_EQ(ReadAll(Path("game.smr.part")), std::vector<std::uint8_t>{7});
  EXPECT_EQ(Listing(), "game.smr game.smr.part other.smr other.smr.part ");
}

TEST_F(RecordFiles, AFolderInThePlaceOfTheFileIsAnError) {
  // A folder at the target path is refused, and it survives the attempt unchanged.
  fs::create_directory(dir_ / "folder.smr");
  FileResult r = GameRecord->SaveToFile(Path("folder.smr"));
  EXPECT_EQ(r.status, FileStatus::IoError);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.smr"));
  EXPECT_EQ(Listing(), "folder.smr ");
}

// A FIFO would block the open until a writer comes; it and every other
// file that is not a regular one are refused at once, the game untouched.
TEST_F(RecordFiles, SpecialFilesAreRefusedAtOnce) {
  // Loading from a FIFO, a folder and a character device must each fail with the path in the
  // message and leave the record byte-for-byte the same.
  ASSERT_EQ(::mkfifo(Path("pipe.smr").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.smr");
  PlayFirstLegal();
  const auto before = GameRecord->Serialize();
  for (const std::string& name : {Path("pipe.smr"), Path("folder.smr"), std::string("/dev/zero")}) {
    FileResult r = GameRecord->LoadFromFile(name);
    EXPECT_EQ(r.status, FileStatus::IoError) << name;
    EXPECT_NE(r.message.find("Не удаётся открыть файл " + name + ": "), std::string::npos) << r.message;
    EXPECT_EQ(GameRecord->Serialize(), before);
  }
  // The FIFO's message also names the reason.
  EXPECT_NE(GameRecord->LoadFromFile(Path("pipe.smr")).message.find("не обычный файл"), std::string::npos);
}

// The temporary file's name is longer than the target's: names up to the
// file system's limit of 255 bytes still save, whole UTF-8 characters kept.
TEST_F(RecordFiles, NamesUpToTheLimitSave) {
  std::string cyrillic;
  while (cyrillic.size() < 250) cyrillic += "д";
  // The temporary pattern seen in StaleTemporariesGoAtTheNextSave adds 14 bytes (a dot, a dot, 8
  // hex digits, ".tmp"). So 237 n's give a 241-byte name and a 255-byte temporary, while 238 n's
  // give one byte too many and the temporary must be shortened.
  for (const std::string& name : {std::string(237, 'n') + ".smr", std::string(238, 'n') + ".smr",
                                  std::string(251, 'n') + ".smr", cyrillic + "x.smr"}) {
    ASSERT_LE(name.size(), 255u);
    FileResult r = GameRecord->SaveToFile(Path(name));
    ASSERT_TRUE(r) << name.size() << ": " << r.message;
    EXPECT_EQ(ReadAll(Path(name)), GameRecord->Serialize());
    // Only the target is listed, so the temporary was renamed or removed after each save.
    EXPECT_EQ(Listing(), name + ' ');
    fs::remove(Path(name));
  }
}

// What saves killed half-way left (temporary files of ours not touched for a
// while) goes at the next save to the folder; a temporary file another copy
// is writing at this moment, and files that only look like ours, stay.
TEST_F(RecordFiles, StaleTemporariesGoAtTheNextSave) {
  // One minute past TemporaryStaleAfter puts these times strictly beyond the staleness limit.
  const auto old = fs::file_time_type::clock::now() - TemporaryStaleAfter - std::chrono::minutes(1);
  const char* const stale[] = {".game.smr.0123abcd.tmp", ".other.smr.89abcdef.tmp",
                               ".cut-name.0000ffff.tmp"};
  // Kept despite their shape: a fresh file, uppercase hex, seven digits, no leading dot, a ".part"
  // suffix, plus a matching folder made below.
  const char* const kept[] = {".game.smr.fedcba98.tmp" /* fresh */, ".game.smr.0123ABCD.tmp",
                              ".game.smr.0123abc.tmp", "game.smr.0123abcd.tmp", ".game.smr.0123abcd.part"};
  for (const char* name : stale) WriteAll(Path(name), {7});
  for (const char* name : kept) WriteAll(Path(name), {7});
  fs::create_directory(dir_ / ".dir.smr.0123abcd.tmp");
  for (const char* name : stale) fs::last_write_time(Path(name), old);
  // subspan(1) skips the first kept name, so that file keeps its current time and stays fresh.
  for (const char* name : std::span(kept).subspan(1)) fs::last_write_time(Path(name), old);
  fs::last_write_time(dir_ / ".dir.smr.0123abcd.tmp", old);
  ASSERT_TRUE(GameRecord->SaveToFile(Path("game.smr")));
  EXPECT_EQ(Listing(),
            ".dir.smr.0123abcd.tmp .game.smr.0123ABCD.tmp .game.smr.0123abc.tmp .game.smr.0123abcd.part "
            ".game.smr.fedcba98.tmp game.smr game.smr.0123abcd.tmp ");
}

struct Damage {
  const char* name;
  FileStatus expected;
  // Mutates the bytes of a good save into the damaged form this case names.
  std::function<void(std::vector<std::uint8_t>&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Writes v as a little-endian int32 at at..at+3, so -1 becomes four 0xFF bytes; the four bytes
// must already exist.
void PutInt(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * k));
}

class DamagedFiles : public RecordFiles, public testing::WithParamInterface<Damage> {};

// A good 3-move 8x8 save is corrupted, then a different 10x10 game is set up, so any partly
// applied load would show as a change in board, entries, size or settings.
TEST_P(DamagedFiles, AreRefusedWithTheGameUnchanged) {
  for (int k = 0; k < 3; ++k) PlayFirstLegal();
  ASSERT_TRUE(GameRecord->SaveToFile(Path("good.smr")));
  auto bytes = ReadAll(Path("good.smr"));
  GetParam().apply(bytes);
  WriteAll(Path("bad.smr"), bytes);

  StartGame(10);
  PlayFirstLegal();
  ComputerSide = Light;
  VersusComputer = false;
  const Board board = BoardStack[0];
  const auto entries = GameRecord->Serialize();

  FileResult r = GameRecord->LoadFromFile(Path("bad.smr"));
  EXPECT_EQ(r.status, GetParam().expected);
  // Only a file that is not a record at all comes back without a message.
  EXPECT_EQ(r.message.empty(), GetParam().expected == FileStatus::NotOurs);
  EXPECT_EQ(BoardStack[0], board);
  EXPECT_EQ(GameRecord->Serialize(), entries);
  EXPECT_EQ(GameRecord->boardSize, 10);
  EXPECT_EQ(ComputerSide, Light);
  EXPECT_FALSE(VersusComputer);
}

// Entries follow the 12-byte header, and each entry's board follows its three int32 fields.
constexpr std::size_t FirstEntry = 12;
constexpr std::size_t FirstBoard = FirstEntry + 12;

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFiles,
    testing::Values(
        Damage{"wrongMagic", FileStatus::NotOurs, [](auto& b) { b[0] = 'P'; }},
        Damage{"emptyFile", FileStatus::NotOurs, [](auto& b) { b.clear(); }},
        Damage{"boardSizeNine", FileStatus::Damaged, [](auto& b) { PutInt(b, 4, 9); }},
        Damage{"negativeCount", FileStatus::Damaged, [](auto& b) { PutInt(b, 8, -1); }},
        Damage{"hugeCount", FileStatus::Damaged, [](auto& b) { PutInt(b, 8, 0x7FFFFFFF); }},
        Damage{"truncated", FileStatus::Damaged, [](auto& b) { b.pop_back(); }},
        Damage{"trailingByte", FileStatus::Damaged, [](auto& b) { b.push_back(0); }},
        Damage{"countTooSmall", FileStatus::Damaged, [](auto& b) { PutInt(b, 8, 2); }},
        Damage{"moveOffBoard", FileStatus::Damaged, [](auto& b) { PutInt(b, FirstEntry, 19); }},
        Damage{"moveIsPass", FileStatus::Damaged, [](auto& b) { PutInt(b, FirstEntry, NoMove); }},
        Damage{"moveMostNegative", FileStatus::Damaged, [](auto& b) { PutInt(b, FirstEntry, INT32_MIN); }},
        Damage{"sameSides", FileStatus::Damaged, [](auto& b) { PutInt(b, FirstEntry + 8, 2); }},
        Damage{"sideFour", FileStatus::Damaged, [](auto& b) { PutInt(b, FirstEntry + 4, 4); }},
        Damage{"borderNotZero", FileStatus::Damaged, [](auto& b) { b[FirstBoard + 0] = 1; }},
        Damage{"columnGapNotZero", FileStatus::Damaged, [](auto& b) { b[FirstBoard + 19] = 2; }},
        Damage{"cellCodeFour", FileStatus::Damaged, [](auto& b) { b[FirstBoard + 55] = 4; }},
        Damage{"cellCodeZero", FileStatus::Damaged, [](auto& b) { b[FirstBoard + 11] = 0; }},
        Damage{"computerSideSeven", FileStatus::Damaged, [](auto& b) { PutInt(b, b.size() - 5, 7); }},
        Damage{"computerSideEmpty", FileStatus::Damaged, [](auto& b) { PutInt(b, b.size() - 5, Empty); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file is an IoError whose message names the file.
TEST_F(RecordFiles, MissingFileIsAnErrorToShow) {
  FileResult r = GameRecord->LoadFromFile(Path("absent.smr"));
  EXPECT_EQ(r.status, FileStatus::IoError);
  EXPECT_NE(r.message.find("absent.smr"), std::string::npos);
}

}  // namespace
