/*
 * Keeps the game's shared state, the two board geometries and the orders in which cells are tried,
 * and the mailbox board code. A board is a byte array indexed from a geometry's first cell by its
 * stride, and a ray walks it by adding one of the geometry's eight steps. NewGame first picks the
 * size's function set into Variant from BoardSize and then resets the board stack through it. The
 * legality, move and survey functions take the geometry or size as an argument, so they work on
 * any board of either size, not only the stack.
 */
#include "board.h"

#include <algorithm>

#include "record.h"
#include "search.h"

Board BoardStack[StackBoards];

// A new game starts with Light to move, the computer playing Dark against the user, on the 8x8
// board.
std::int32_t SideToMove = Light;
bool GameOver = false;
std::int32_t ComputerSide = Dark;
bool VersusComputer = true;
std::int32_t BoardSize = 8;
bool NetGameRunning = false;
std::atomic<bool> SearchRunning{false};

// The last member lists the mailbox offsets to a cell's eight neighbours, which IsLegalOn and
// ApplyMoveOn walk along.
const BoardGeometry Geometry8{8, 11, 10, 78, 60, 100, {9, 10, 11, 1, -1, -9, -10, -11}};
const BoardGeometry Geometry10{10, 13, 12, 118, 96, 144, {11, 12, 13, 1, -1, -11, -12, -13}};

// Any size other than 8 gets the 10x10 geometry.
const BoardGeometry& GeometryFor(int boardSize) {
  return boardSize == 8 ? Geometry8 : Geometry10;
}

// Each playing cell must appear exactly once, because SurveyBoard counts discs and looks for moves
// over the whole array.
const std::array<int, 64> SearchOrder8{
    11, 18, 81, 88, 13, 31, 16, 61, 38, 83, 68, 86, 14, 41, 15, 51,
    48, 84, 58, 85, 33, 36, 63, 66, 34, 53, 46, 43, 35, 56, 64, 65,
    24, 25, 42, 47, 52, 57, 74, 75, 23, 26, 32, 37, 62, 67, 73, 76,
    12, 17, 21, 28, 71, 78, 82, 87, 22, 27, 72, 77, 44, 55, 45, 54};

const std::array<int, 100> SearchOrder10{
    13,  22,  121, 130, 15,  20,  123, 128, 46,  106, 37,  97,  16,  19,  124, 127, 58,
    94,  49,  85,  17,  18,  125, 126, 70,  82,  61,  73,  39,  44,  99,  104, 41,  42,
    101, 102, 68,  80,  63,  75,  40,  43,  100, 103, 56,  92,  51,  87,  29,  30,  113,
    114, 69,  81,  62,  74,  14,  21,  122, 129, 34,  118, 25,  109, 28,  31,  112, 115,
    57,  93,  50,  86,  27,  32,  111, 116, 45,  105, 38,  98,  53,  54,  89,  90,  67,
    79,  64,  76,  52,  55,  88,  91,  26,  33,  110, 117, 65,  66,  78,  77};

BoardVariant Variant{};

bool IsPlayingCell(const BoardGeometry& g, int index) {
  // Indices below the first cell or past BoardBytes are rejected before any arithmetic. Otherwise
  // an index in a column's border bytes gets y >= size and is rejected.
  if (index < g.first || index >= BoardBytes) return false;
  int rel = index - g.first;
  int x = rel / g.stride, y = rel % g.stride;
  return x < g.size && y < g.size;
}

bool IsLegalOn(const BoardGeometry& g, const Board& board, int index, int mover, int opponent) {
  if (board[index] != Empty) return false;
  for (int d : g.steps) {
    int i = index + d;
    // A direction counts only if the neighbour is the opponent's and the run of opponent discs
    // ends on a mover's disc. The walk relies on the cells around the playing area holding neither
    // colour, so that it ends at the edge.
    if (board[i] != opponent) continue;
    do i += d; while (board[i] == opponent);
    if (board[i] == mover) return true;
  }
  return false;
}

void ApplyMoveOn(const BoardGeometry& g, Board& board, int index, int mover, int opponent) {
  // NoMove is a pass and leaves the board unchanged.
  if (index == NoMove) return;
  for (int d : g.steps) {
    int i = index + d;
    if (board[i] != opponent) continue;
    do i += d; while (board[i] == opponent);
    // A run that ends on an empty or border cell is not turned.
    if (board[i] != mover) continue;
    // Walks back from the closing disc, turning each opponent disc, and stops at the move's own
    // cell, which is not an opponent disc.
    for (i -= d; board[i] == opponent; i -= d) board[i] = static_cast<std::uint8_t>(mover);
  }
  board[index] = static_cast<std::uint8_t>(mover);
}

std::vector<int> LegalMoves(const Board& board, int boardSize, int side) {
  const BoardGeometry& g = GeometryFor(boardSize);
  std::vector<int> moves;
  // Moves come as mailbox indices, x outer and y inner; the vector is empty when the side must
  // pass.
  for (int x = 0; x < g.size; ++x)
    for (int y = 0; y < g.size; ++y)
      if (IsLegalOn(g, board, CellIndex(g, x, y), side, OpponentOf(side))) moves.push_back(CellIndex(g, x, y));
  return moves;
}

Board StartBoard(int boardSize) {
  const BoardGeometry& g = GeometryFor(boardSize);
  // Cells outside the playing area stay 0 from the value-initialised array. For 8x8, lo is 3 and
  // hi is 4: Light takes (3,3) and (4,4), Dark takes (3,4) and (4,3).
  Board b{};
  for (int x = 0; x < g.size; ++x)
    for (int y = 0; y < g.size; ++y) b[CellIndex(g, x, y)] = Empty;
  int lo = g.size / 2 - 1, hi = g.size / 2;
  b[CellIndex(g, lo, lo)] = Light;
  b[CellIndex(g, hi, hi)] = Light;
  b[CellIndex(g, lo, hi)] = Dark;
  b[CellIndex(g, hi, lo)] = Dark;
  return b;
}

static void InitBoardsFor(int boardSize) {
  // Every board of the stack is cleared to OffBoard first, then boards 0 to 8 all get the start
  // position, and the move record is reset.
  for (Board& b : BoardStack) b.fill(OffBoard);
  const Board start = StartBoard(boardSize);
  for (int i = 0; i <= 8; ++i) BoardStack[i] = start;
  ResetRecord();
}

void InitBoards8() { InitBoardsFor(8); }
void InitBoards10() { InitBoardsFor(10); }
bool IsLegal8(const Board& b, int i, int m, int o) { return IsLegalOn(Geometry8, b, i, m, o); }
bool IsLegal10(const Board& b, int i, int m, int o) { return IsLegalOn(Geometry10, b, i, m, o); }
void ApplyMove8(Board& b, int i, int m, int o) { ApplyMoveOn(Geometry8, b, i, m, o); }
void ApplyMove10(Board& b, int i, int m, int o) { ApplyMoveOn(Geometry10, b, i, m, o); }

void SelectVariant() {
  if (BoardSize == 8)
    Variant = {InitBoards8, FinalScore8, IsLegal8, ApplyMove8, Evaluate8, GameSearch8};
  else
    Variant = {InitBoards10, FinalScore10, IsLegal10, ApplyMove10, Evaluate10, GameSearch10};
}

void NewGame() {
  // Variant must be selected before InitBoards is called through it; this is where a changed
  // BoardSize takes effect.
  SelectVariant();
  Variant.InitBoards();
  GameOver = false;
  SideToMove = Light;
}

// Any side value other than Dark is treated as Light to move and gives Dark.
int Opponent() { return SideToMove == Dark ? Light : Dark; }

template <std::size_t N>
static PositionSurvey SurveyWith(const BoardGeometry& g, const std::array<int, N>& order,
                                 const Board& board) {
  PositionSurvey s;
  for (int index : order) {
    // Once a side is found to have a move, its flag is not tested again, which saves IsLegalOn
    // calls; the disc counts still visit every cell.
    if (!s.lightCanMove) s.lightCanMove = IsLegalOn(g, board, index, Light, Dark);
    if (!s.darkCanMove) s.darkCanMove = IsLegalOn(g, board, index, Dark, Light);
    if (board[index] == Light) ++s.lightDiscs;
    if (board[index] == Dark) ++s.darkDiscs;
  }
  return s;
}

PositionSurvey SurveyBoard(const Board& board, int boardSize) {
  if (boardSize == 8) return SurveyWith(Geometry8, SearchOrder8, board);
  return SurveyWith(Geometry10, SearchOrder10, board);
}

// Surveys BoardStack[0] at the current BoardSize.
PositionSurvey SurveyPosition() { return SurveyBoard(BoardStack[0], BoardSize); }
