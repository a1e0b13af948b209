// Follows the characters typed into the main window and tells when a fixed
// word has been typed; other characters may come between its letters, and
// one reset character starts it over.
#pragma once

#include <QChar>
#include <QString>

class TKeySequence {
 public:
  // The board request: "pelwiz", started over by "h".
  TKeySequence(QString word = QStringLiteral("pelwiz"), QChar reset = QLatin1Char('h'));

  // Takes one typed character; true when it completed the word (the
  // progress then starts again from 0). Case-sensitive.
  bool Feed(QChar c);
  // The number of letters of the word typed so far.
  int Position() const { return position_; }

 private:
  QString word_;
  QChar reset_;
  int position_ = 0;
};
