/*
 * Parses RTF bytes into a QTextDocument with a hand-written scanner. Braces push and pop copies of
 * the character state, backslashes go to the control-word parser, and every other byte is text.
 * Text is held back in one pending run until the look changes or a control word forces a flush;
 * the run is then inserted with one character format. Paragraph blocks are opened lazily on the
 * first flushed text, so paragraph words read before the text still shape that block. The font
 * table's text is collected as names keyed by font number, not written.
 */
#include "rtf_reader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <map>
#include <vector>

#include "text_codec.h"

namespace {

// Twips (1/20 pt) to document pixels at 96 dpi.
qreal Twips(int twips) { return twips / 15.0; }

// One group's character look plus two flags, skip and fontTable, that silence text for the rest of
// the group; a closing brace restores the enclosing group's copy.
struct CharState {
  bool bold = false;
  bool italic = false;
  int halfPoints = 24;
  int font = -1;           // number in the font table; -1: the default font
  bool skip = false;       // inside a destination that is not text
  bool fontTable = false;  // inside the font table: text names fonts
  bool SameLook(const CharState& o) const {
    return bold == o.bold && italic == o.italic && halfPoints == o.halfPoints && font == o.font;
  }
};

class RtfReader {
 public:
  // Clears the document and makes a fresh cursor, so writing starts in its single empty block.
  RtfReader(const QByteArray& rtf, QTextDocument* document) : rtf_(rtf), cursor_(document) {
    document->clear();
    cursor_ = QTextCursor(document);
  }

  // Fills the document in one edit: inside it the cursor lays out no
  // paragraph after each insert, which made long paragraphs quadratic.
  void Read() {
    cursor_.beginEditBlock();
    ReadGroups();
    cursor_.endEditBlock();
  }

 private:
  void ReadGroups() {
    // The base state is never popped, so a stray closing brace cannot empty the stack.
    std::vector<CharState> stack{CharState{}};
    while (at_ < rtf_.size()) {
      const char c = rtf_[at_];
      if (c == '{') {
        stack.push_back(stack.back());
        ++at_;
      } else if (c == '}') {
        if (stack.size() > 1) stack.pop_back();
        ++at_;
      } else if (c == '\\') {
        ControlWord(stack.back());
      } else if (c == '\r' || c == '\n') {
        ++at_;
      } else {
        // Spaces and all other bytes go through Text one at a time and are joined in the pending
        // run.
        Text(stack.back(), QByteArray(1, c));
        ++at_;
      }
    }
    // Writes whatever text is still pending when the input ends.
    Flush(stack.back());
  }

  void ControlWord(CharState& state) {
    ++at_;
    if (at_ >= rtf_.size()) return;
    const char c = rtf_[at_];
    if (c == '\'') {  // a byte in hex
      bool ok = false;
      // Takes the next two characters as hex. The index moves past them even when they do not
      // parse, and such a byte is dropped.
      const int code = rtf_.mid(at_ + 1, 2).toInt(&ok, 16);
      at_ += 3;
      if (ok) Text(state, QByteArray(1, static_cast<char>(code)));
      return;
    }
    // Single-character control symbols: an escaped backslash or brace becomes text, a tilde
    // becomes byte A0, an asterisk marks the group as skipped, and any other symbol is ignored.
    if (!std::isalpha(static_cast<unsigned char>(c))) {  // a control symbol
      ++at_;
      if (c == '*') state.skip = true;
      else if (c == '\\' || c == '{' || c == '}') Text(state, QByteArray(1, c));
      else if (c == '~') Text(state, QByteArray(1, '\xA0'));
      return;
    }
    QByteArray word;
    while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_]))) word += rtf_[at_++];
    QByteArray digits;
    if (at_ < rtf_.size() && rtf_[at_] == '-') digits += rtf_[at_++];
    while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_]))) digits += rtf_[at_++];
    // A lone "-" is not a value. With no value, 1 is used, so "\b" turns bold on while "\b0" turns
    // it off.
    const bool hasValue = !digits.isEmpty() && digits != "-";
    const int value = hasValue ? digits.toInt() : 1;
    if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;  // the delimiting space belongs to the word
    Apply(state, word, value, hasValue);
  }

  void Apply(CharState& state, const QByteArray& word, int value, bool hasValue) {
    // Unknown words fall through every branch and are ignored.
    if (word == "fonttbl") state.fontTable = true;
    else if (word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict") state.skip = true;
    else if (word == "deff") defaultFont_ = value;
    else if (word == "f" && state.fontTable) { tableFont_ = value; fontName_.clear(); }
    else if (word == "f") { Flush(state); state.font = value; }
    else if (word == "par") EndParagraph(state);
    else if (word == "line") Text(state, "\n");
    else if (word == "tab") Text(state, "\t");
    else if (word == "pard") block_ = QTextBlockFormat();
    else if (word == "qc") block_.setAlignment(Qt::AlignHCenter);
    else if (word == "ql") block_.setAlignment(Qt::AlignLeft);
    else if (word == "qr") block_.setAlignment(Qt::AlignRight);
    else if (word == "qj") block_.setAlignment(Qt::AlignJustify);
    else if (word == "sb") block_.setTopMargin(Twips(value));
    else if (word == "sa") block_.setBottomMargin(Twips(value));
    else if (word == "fi") block_.setTextIndent(Twips(value));
    else if (word == "li") block_.setLeftMargin(Twips(value));
    else if (word == "b") SetFlag(state, state.bold, !hasValue || value != 0);
    else if (word == "i") SetFlag(state, state.italic, !hasValue || value != 0);
    else if (word == "fs") { Flush(state); state.halfPoints = value; }
    else if (word == "plain") { Flush(state); state.bold = state.italic = false; state.halfPoints = 24; }
  }

  void SetFlag(CharState& state, bool& flag, bool on) {
    Flush(state);
    flag = on;
  }

  void Text(CharState& state, const QByteArray& bytes) {
    if (state.skip) return;
    if (state.fontTable) {
      FontName(bytes);
      return;
    }
    // A change of look closes the previous run first. In "{\b x}y", the closing brace restores
    // non-bold, so "x" is written bold before "y" starts a new run.
    if (!pending_.isEmpty() && !state.SameLook(pendingState_)) Flush(state);
    if (pending_.isEmpty()) pendingState_ = state;
    pending_ += bytes;
  }

  // The font table's text: each entry's name ends with a semicolon.
  void FontName(const QByteArray& bytes) {
    for (char c : bytes) {
      if (c != ';') {
        fontName_ += c;
        continue;
      }
      // The name ends at the semicolon. A repeated font number overwrites the earlier name.
      fonts_[tableFont_] = FromWindows1251(fontName_.trimmed());
      fontName_.clear();
    }
  }

  // Writes the text gathered so far with the character format it was read in.
  void Flush(const CharState&) {
    if (pending_.isEmpty()) return;
    if (!blockStarted_) StartBlock();
    QTextCharFormat format;
    format.setFontWeight(pendingState_.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(pendingState_.italic);
    format.setFontPointSize(pendingState_.halfPoints / 2.0);
    // Font -1 falls back to \deff. A number with no table entry leaves the family unset.
    const auto font = fonts_.find(pendingState_.font < 0 ? defaultFont_ : pendingState_.font);
    if (font != fonts_.end()) format.setFontFamilies({font->second});
    cursor_.insertText(FromWindows1251(pending_), format);
    pending_.clear();
  }

  void StartBlock() {
    // The first paragraph reuses the document's existing empty block instead of inserting a new
    // one, which would leave a blank first line.
    if (firstBlock_) cursor_.setBlockFormat(block_);
    else cursor_.insertBlock(block_);
    firstBlock_ = false;
    blockStarted_ = true;
  }

  void EndParagraph(const CharState& state) {
    Flush(state);
    // A \par with no text still opens its block, so empty paragraphs stay as blank lines.
    if (!blockStarted_) StartBlock();
    // The next text opens a new block using block_ as it stands then.
    blockStarted_ = false;
  }

  // A reference: the byte array must outlive the reader, which ReadRtf ensures for the length of
  // the call.
  const QByteArray& rtf_;
  qsizetype at_ = 0;
  QTextCursor cursor_;
  QTextBlockFormat block_;
  // Text not yet written, all in the look saved in pendingState_.
  QByteArray pending_;
  CharState pendingState_;
  bool firstBlock_ = true;
  // True while the current paragraph's block exists in the document.
  bool blockStarted_ = false;
  std::map<int, QString> fonts_;
  int defaultFont_ = 0;
  // The font number that names read from the font table are stored under.
  int tableFont_ = 0;
  QByteArray fontName_;
};

}  // namespace

void ReadRtf(const QByteArray& rtf, QTextDocument* document) { RtfReader(rtf, document).Read(); }
