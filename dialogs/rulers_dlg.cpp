/*
 * A resizable, read-only text window that loads its formatted text once from a resource through
 * ReadRtf. The centred button and Esc or Enter close it with accept. A resize event re-lays out
 * the controls, and FitOuterSize turns the designed outer size into a client size one time only.
 */
#include "rulers_dlg.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSizeGrip>
#include <QTextEdit>

#include "dialog_kit.h"
#include "resource_stream.h"
#include "rtf_reader.h"

TRulersDlg::TRulersDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("О игре...");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(200, 200);
  resize(491, 492);

  // The event filter on the text and the button routes close keys to eventFilter.
  Memo1 = new QTextEdit(this);
  Memo1->setReadOnly(true);
  // Read-only text shows no caret; the keys still scroll it.
  Memo1->setCursorWidth(0);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette face = Memo1->palette();
  // The text area's base takes the window's button colour, so it blends into the dialog face.
  face.setColor(QPalette::Base, palette().color(QPalette::Button));
  Memo1->setPalette(face);
  Memo1->installEventFilter(this);

  BitBtn1 = new QPushButton("Дальше...", this);
  BitBtn1->resize(111, 31);
  BitBtn1->setCursor(Qt::PointingHandCursor);
  BitBtn1->setIcon(ButtonGlyph("BUTTON_NEXT"));
  BitBtn1->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  SizeGrip = new QSizeGrip(this);
  SizeGrip->resize(22, 25);
  // The text is loaded and the controls are placed once before any resize event arrives.
  FormCreate();
  FormResize();
}

void TRulersDlg::FitOuterSize(const QWidget* mainWindow) {
  if (sized_) return;
  sized_ = true;
  // If the frame adds 8 px on each side and 31 px on top, border is 16 x 39 and the client becomes
  // 475 x 453.
  const QMargins frame = FrameMarginsOf(this, mainWindow);
  const QSize border(frame.left() + frame.right(), frame.top() + frame.bottom());
  setMinimumSize(QSize(200, 200) - border);
  resize(QSize(491, 492) - border);
}

void TRulersDlg::FormCreate() {
  const std::vector<std::uint8_t> bytes = ReadResource("RULERS_TEXT");
  ReadRtf(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
          Memo1->document());
  // Leaves the view at the top of the text, not where the last insert put the cursor.
  Memo1->moveCursor(QTextCursor::Start);
}

// The text fills the window above the centred button; the grip sits in the corner.
void TRulersDlg::FormResize() {
  const int w = width(), h = height();
  // At 491 x 492, the button lands at (190, 451) and the text fills 481 x 436 above it.
  BitBtn1->move((w - BitBtn1->width()) / 2, h - BitBtn1->height() - 10);
  Memo1->setGeometry(5, 5, w - 10, BitBtn1->y() - 15);
  SizeGrip->move(w - SizeGrip->width(), h - SizeGrip->height());
}

void TRulersDlg::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
}

// Esc or Enter in the text or on the button closes the window.
bool TRulersDlg::eventFilter(QObject* watched, QEvent* e) {
  if (IsCloseKey(e)) {
    accept();
    // Returning true consumes the key, so the text edit or button does not also handle it.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}
