/*
 * Converts boards to and from text by walking cells column by column through CellIndex, so text
 * position x * size + y names cell (x, y); parsing rejects any character but w, b and +. Also maps
 * move coordinates to single digits.
 */
#include "board_text.h"

std::string BoardToText(const Board& board, int boardSize) {
  const BoardGeometry& g = GeometryFor(boardSize);
  std::string text;
  text.reserve(g.size * g.size);
  for (int x = 0; x < g.size; ++x)
    for (int y = 0; y < g.size; ++y) {
      int cell = board[CellIndex(g, x, y)];
      text += cell == Light ? 'w' : cell == Dark ? 'b' : '+';
    }
  return text;
}

std::string BoardToText() { return BoardToText(BoardStack[0], BoardSize); }

std::optional<Board> BoardFromText(const std::string& text, int boardSize) {
  const BoardGeometry& g = GeometryFor(boardSize);
  // The length check keeps text[x * size + y] in range: 8x8 needs exactly 64 characters.
  if (text.size() != std::size_t(g.size * g.size)) return std::nullopt;
  // Zeroing all 144 bytes leaves the unused border cells as OffBoard.
  Board board{};
  for (int x = 0; x < g.size; ++x)
    for (int y = 0; y < g.size; ++y) {
      char c = text[x * g.size + y];
      std::uint8_t code = c == 'w' ? Light : c == 'b' ? Dark : c == '+' ? Empty : OffBoard;
      // OffBoard marks an unknown character here, because no text character encodes a border cell.
      if (code == OffBoard) return std::nullopt;
      board[CellIndex(g, x, y)] = code;
    }
  return board;
}

char EncodeDigit(int value) {
  if (value >= 0 && value <= 9) return char('0' + value);
  // For example, 12 encodes as 'C'.
  if (value >= 10 && value <= 15) return char('A' + value - 10);
  return '0';
}

int DecodeDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return 0;
}
