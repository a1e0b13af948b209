// Board model and rules: the mailbox board, the stack of boards shared with
// the search, the per-size operation table and the process-wide game state.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Cell codes of the mailbox.
enum : std::uint8_t { OffBoard = 0, Empty = 1, Light = 2, Dark = 3 };

// 144 bytes: a 10x10 mailbox for the 8x8 board, 12x12 for 10x10.
constexpr int BoardBytes = 144;
using Board = std::array<std::uint8_t, BoardBytes>;

// The board index that stands for a pass.
constexpr int NoMove = 1000;

// Board 0 is the live position; boards 1..10 are the search's working boards.
constexpr int StackBoards = 11;
extern Board BoardStack[StackBoards];

// Geometry of one board size.
struct BoardGeometry {
  int size;          // cells per edge
  int first;         // index of cell (0, 0)
  int stride;        // index step from one column to the next
  int scanCount;     // consecutive indices scanned by the scores
  int searchMoves;   // entries of SearchOrder tried per search node
  int copyBytes;     // bytes of a board in use
  std::array<int, 8> steps;  // direction table, in the order tried
};

extern const BoardGeometry Geometry8;
extern const BoardGeometry Geometry10;
// The geometry for a board size (anything but 8 means 10x10).
const BoardGeometry& GeometryFor(int boardSize);

// Every playing cell in the order the search tries moves.
extern const std::array<int, 64> SearchOrder8;
extern const std::array<int, 100> SearchOrder10;

// Board index of cell (x, y): x the column from the left, y the row from the top.
inline int CellIndex(const BoardGeometry& g, int x, int y) { return g.first + g.stride * x + y; }
// True when index names a playing cell of that geometry.
bool IsPlayingCell(const BoardGeometry& g, int index);

// Process-wide game state.
extern std::int32_t SideToMove;      // 2 light, 3 dark
extern bool GameOver;
extern std::int32_t ComputerSide;    // local game: the computer's side; net game: the local player's
extern bool VersusComputer;
extern std::int32_t BoardSize;       // 8 or 10
extern bool NetGameRunning;
extern std::atomic<bool> SearchRunning;

// The six board operations of one board size.
struct BoardVariant {
  void (*InitBoards)();
  std::int32_t (*FinalScore)(const Board& board, int a, int b);
  bool (*IsLegal)(const Board& board, int index, int mover, int opponent);
  void (*ApplyMove)(Board& board, int index, int mover, int opponent);
  std::int32_t (*Evaluate)(const Board& board, int a, int b);
  std::int32_t (*Search)(int move, int mover, int side, int alpha, int beta, int ply);
};
extern BoardVariant Variant;

// Fills Variant for BoardSize: 8x8 when it is 8, 10x10 for any other value.
void SelectVariant();
// SelectVariant, InitBoards, GameOver := false, light to move.
void NewGame();
// 2 when SideToMove is 3, 3 otherwise.
int Opponent();
// The other side of Light or Dark (the codes add up to 5).
constexpr int OpponentOf(int side) { return Light + Dark - side; }

// Disc counts and mobility of board 0, walking the whole SearchOrder.
struct PositionSurvey {
  int lightDiscs = 0;
  int darkDiscs = 0;
  bool lightCanMove = false;
  bool darkCanMove = false;
};
PositionSurvey SurveyPosition();
PositionSurvey SurveyBoard(const Board& board, int boardSize);

// Rules for a given geometry, usable on any board.
bool IsLegalOn(const BoardGeometry& g, const Board& board, int index, int mover, int opponent);
void ApplyMoveOn(const BoardGeometry& g, Board& board, int index, int mover, int opponent);
// Every legal move of side, in ascending board index (column by column).
std::vector<int> LegalMoves(const Board& board, int boardSize, int side);
// The starting position of a board size.
Board StartBoard(int boardSize);

// The per-size implementations the variant table points to.
void InitBoards8();
void InitBoards10();
bool IsLegal8(const Board& board, int index, int mover, int opponent);
bool IsLegal10(const Board& board, int index, int mover, int opponent);
void ApplyMove8(Board& board, int index, int mover, int opponent);
void ApplyMove10(Board& board, int index, int mover, int opponent);
