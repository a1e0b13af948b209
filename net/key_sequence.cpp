/*
 * Matches the word letter by letter, skipping other characters; the reset character starts the
 * match over.
 */
#include "key_sequence.h"

#include <utility>

TKeySequence::TKeySequence(QString word, QChar reset) : word_(std::move(word)), reset_(reset) {}

bool TKeySequence::Feed(QChar c) {
  if (c == word_.at(position_)) {
    if (++position_ < word_.size()) return false;
    position_ = 0;
    return true;
  }
  if (c == reset_) position_ = 0;
  return false;
}
