// The evaluation's weight tables, written row by row as they look on the
// screen and laid out in board order when the program starts.
#include "search.h"

namespace {

constexpr int C = 1000;  // edge neighbour of a corner: -8 or 12 by the corner rule
constexpr int X = 1001;  // diagonal neighbour of a corner: -24 or 8

constexpr int Open8[8][8] = {
    {99, -8, 8, 6, 6, 8, -8, 99},     {-8, -24, -4, -3, -3, -4, -24, -8},
    {8, -4, 7, 4, 4, 7, -4, 8},       {6, -3, 4, 0, 0, 4, -3, 6},
    {6, -3, 4, 0, 0, 4, -3, 6},       {8, -4, 7, 4, 4, 7, -4, 8},
    {-8, -24, -4, -3, -3, -4, -24, -8}, {99, -8, 8, 6, 6, 8, -8, 99}};

constexpr int Taken8[8][8] = {
    {99, C, 8, 6, 6, 8, C, 99}, {C, X, 0, 1, 1, 0, X, C}, {8, 0, 7, 4, 4, 7, 0, 8},
    {6, 1, 4, 1, 1, 4, 1, 6},   {6, 1, 4, 1, 1, 4, 1, 6}, {8, 0, 7, 4, 4, 7, 0, 8},
    {C, X, 0, 1, 1, 0, X, C},   {99, C, 8, 6, 6, 8, C, 99}};

constexpr int Open10[10][10] = {
    {99, -8, 8, 7, 6, 6, 7, 8, -8, 99},       {-8, -24, -4, -3, -2, -2, -3, -4, -24, -8},
    {8, -4, 8, 3, 4, 4, 3, 8, -4, 8},         {7, -3, 3, -2, -1, -1, -2, 3, -3, 7},
    {6, -2, 4, -1, 0, 0, -1, 4, -2, 6},       {6, -2, 4, -1, 0, 0, -1, 4, -2, 6},
    {7, -3, 3, -2, -1, -1, -2, 3, -3, 7},     {8, -4, 8, 3, 4, 4, 3, 8, -4, 8},
    {-8, -24, -4, -3, -2, -2, -3, -4, -24, -8}, {99, -8, 8, 7, 6, 6, 7, 8, -8, 99}};

// Row 8 differs from row 1 (-3, -2, -2, -3 in columns 3..6); used as it is.
constexpr int Taken10[10][10] = {
    {99, C, 8, 7, 6, 6, 7, 8, C, 99},     {C, X, 0, -2, -1, -1, -2, 0, X, C},
    {8, 0, 8, 3, 4, 4, 3, 8, 0, 8},       {7, -2, 3, -2, -1, -1, -2, 3, -2, 7},
    {6, -1, 4, -1, 1, 1, -1, 4, -1, 6},   {6, -1, 4, -1, 1, 1, -1, 4, -1, 6},
    {7, -2, 3, -2, -1, -1, -2, 3, -2, 7}, {8, 0, 8, 3, 4, 4, 3, 8, 0, 8},
    {C, X, 0, -3, -2, -2, -3, 0, X, C},   {99, C, 8, 7, 6, 6, 7, 8, C, 99}};

template <int N>
WeightTables Build(const BoardGeometry& g, const int (&open)[N][N], const int (&taken)[N][N],
                   const int (&corners)[4][4]) {
  WeightTables t{};
  t.geometry = &g;
  for (int x = 0; x < N; ++x)
    for (int y = 0; y < N; ++y) {
      int entry = g.stride * x + y;
      t.open[entry] = open[y][x];
      int v = taken[y][x];
      // Occupied-corner values; Evaluate overrides them for empty corners.
      t.taken[entry] = v == C ? 12 : v == X ? 8 : v;
    }
  for (int k = 0; k < 4; ++k) {
    t.corners[k] = corners[k][0];
    t.cNeighbours[k][0] = corners[k][1];
    t.cNeighbours[k][1] = corners[k][2];
    t.xNeighbour[k] = corners[k][3];
  }
  return t;
}

// Corner, its two edge neighbours, its diagonal neighbour (board indices).
constexpr int Corners8[4][4] = {{11, 12, 21, 22}, {18, 17, 28, 27}, {81, 82, 71, 72}, {88, 87, 78, 77}};
constexpr int Corners10[4][4] = {
    {13, 14, 25, 26}, {22, 21, 34, 33}, {121, 109, 122, 110}, {130, 129, 118, 117}};

}  // namespace

const WeightTables Weights8 = Build(Geometry8, Open8, Taken8, Corners8);
const WeightTables Weights10 = Build(Geometry10, Open10, Taken10, Corners10);
