// The board as text: N x N characters column by column from the left, each
// column from the top; "w" light, "b" dark, "+" empty.
#pragma once

#include <optional>
#include <string>

#include "board.h"

std::string BoardToText(const Board& board, int boardSize);
// The board text of the live position (board 0) for BoardSize.
std::string BoardToText();
// One coordinate digit of a move message: 0..9 as "0".."9", 10..15 as
// "A".."F", any other value as "0".
char EncodeDigit(int value);
// The inverse for "0".."9" and "A".."F"; every other byte is 0.
int DecodeDigit(char digit);

// Parses a board text of exactly boardSize² characters; nullopt on a wrong
// length or character.
std::optional<Board> BoardFromText(const std::string& text, int boardSize);
