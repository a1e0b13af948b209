/*
 * Small helpers for dialogs: a test for the keys that close them, centring over the main window
 * using the frame rectangles as they are now, and cutting a resource picture into a normal icon
 * and, when present, a disabled one.
 */
#include "centre.h"

#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

bool IsCloseKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void CentreOver(QWidget* dialog, const QWidget* mainWindow) {
  const QRect main = mainWindow->frameGeometry();
  const QRect own = dialog->frameGeometry();
  // C++ integer division truncates toward zero, as the rule asks.
  dialog->move(main.left() + (main.width() - own.width()) / 2,
               main.top() + (main.height() - own.height()) / 2);
}

QIcon ButtonGlyph(const QString& name) {
  const QString path = QStringLiteral(":/res/") + name;
  if (!QFile::exists(path)) return {};
  const QPixmap picture(path);
  if (picture.isNull()) return {};
  const int width = picture.width();
  const int height = picture.height();
  // A 96×24 picture divides evenly into 4 states, each 24 wide. A 50×24 picture does not divide
  // evenly, and a 120×24 one gives 5, so each of those is used whole as a single state.
  int states = height > 0 && width % height == 0 ? width / height : 1;
  if (states > 4) states = 1;
  const int stateWidth = width / states;
  QIcon icon(picture.copy(0, 0, stateWidth, height));
  if (states >= 2) icon.addPixmap(picture.copy(stateWidth, 0, stateWidth, height), QIcon::Disabled);
  return icon;
}
