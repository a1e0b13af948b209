// Boards drawn as pictures, for the tests of every layer.
#pragma once

#include <string>
#include <vector>

#include "board.h"

// Builds a board from rows drawn top to bottom: 'O' light, 'X' dark, '.' empty.
inline Board BoardFromRows(const std::vector<std::string>& rows) {
  const int size = static_cast<int>(rows.size());
  const BoardGeometry& g = GeometryFor(size);
  Board b{};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      char c = rows[y][x];
      b[CellIndex(g, x, y)] = c == 'O' ? Light : c == 'X' ? Dark : Empty;
    }
  return b;
}
