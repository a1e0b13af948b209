/*
 * Builds a fixed-size information dialog: a sunken box around one centred message label, and a
 * single default button below it that accepts the dialog. Closing keys pressed while the button
 * has focus are caught by the event filter and accept the dialog too.
 */
#include "final_dlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "dialog_kit.h"
#include "resource_stream.h"

TFinalDlg::TFinalDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Информация...");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(297, 98);
  QFont font("MS Sans Serif");
  font.setPixelSize(14);
  setFont(font);

  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::Box);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(9, 9, 281, 40);

  FinalMessage = new QLabel("Одно из сообщений", this);
  FinalMessage->setGeometry(16, 18, 265, 16);
  FinalMessage->setAlignment(Qt::AlignCenter);

  BitBtn1 = new QPushButton("Дальше...", this);
  BitBtn1->setGeometry(94, 58, 109, 31);
  BitBtn1->setCursor(Qt::PointingHandCursor);
  BitBtn1->setIcon(ButtonGlyph("BUTTON_NEXT"));
  BitBtn1->setDefault(true);
  // The dialog filters the button's own events, so eventFilter sees its keys before the button
  // does and can accept on them.
  BitBtn1->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Esc or Enter on the button closes the dialog.
bool TFinalDlg::eventFilter(QObject* watched, QEvent* e) {
  if (IsCloseKey(e)) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}
