// The board as text: N x N characters column by column from the left, each
// column from the top; "w" light, "b" dark, "+" empty.
#pragma once

#include <optional>
#include <string>

#include "board.h"

std::string BoardToText(const Board& board, int boardSize);
// The board text of the live position (board 0) for BoardSize.
std::string BoardToText();
// Parses a board text of exactly boardSize² characters; nullopt on a wrong
// length or character.
std::optional<Board> BoardFromText(const std::string& text, int boardSize);
