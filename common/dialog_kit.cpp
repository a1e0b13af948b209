/*
 * Builds the pieces shared by the program's dialogs: close-key detection, centring over the main
 * window, button icons cut from resource pictures, and two small Qt overrides, an item delegate
 * with a fixed row height and a proxy style with a fixed slider thickness. CentreOver relies on
 * FrameMarginsOf to estimate the frame of a dialog that has not been shown yet, borrowing the main
 * window's margins. The delegate and the style are QObject children of their control, so Qt
 * deletes them together with it.
 */
#include "dialog_kit.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QWidget>

bool IsCloseKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

namespace {

// Left and top are the client's offsets inside the frame. Right and bottom use the inclusive
// right() and bottom() edges, so a frame ending 8 px past the client on the right gives 8.
QMargins MarginsBetween(const QRect& frame, const QRect& client) {
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Keeps the width the default delegate works out and replaces only the height.
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

class ThumbStyle : public QProxyStyle {
 public:
  explicit ThumbStyle(int length) : length_(length) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    // Both the handle thickness and the slider thickness answer with the same length; every other
    // metric comes from the base style.
    if (metric == PM_SliderControlThickness || metric == PM_SliderThickness) return length_;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  int length_;
};

}  // namespace

QMargins FrameMarginsOf(const QWidget* widget, const QWidget* mainWindow) {
  const QMargins own = MarginsBetween(widget->frameGeometry(), widget->geometry());
  // A widget with a nonzero frame, or one already visible, keeps its own margins. A hidden widget
  // that has no frame yet borrows the main window's, unless no main window is given.
  if (!own.isNull() || widget->isVisible() || mainWindow == nullptr)
    return own;
  return MarginsBetween(mainWindow->frameGeometry(), mainWindow->geometry());
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, int left, int top, int width, int height) {
  auto* box = new QGroupBox(title, parent);
  box->setGeometry(left, top, width, height);
  return box;
}

void SetItemHeight(QComboBox* combo, int height) { combo->setItemDelegate(new FixedHeightDelegate(height, combo)); }

void SetThumbLength(QSlider* slider, int length) {
  auto* style = new ThumbStyle(length);
  style->setParent(slider);
  slider->setStyle(style);
}

void CentreOver(QWidget* dialog, const QWidget* mainWindow) {
  const QRect main = mainWindow->frameGeometry();
  // Before its first showing a dialog has no frame yet: reckon with the one
  // it will get, or it lands half a title bar too low.
  const QRect own = dialog->geometry().marginsAdded(FrameMarginsOf(dialog, mainWindow));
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
  // A width that is an exact multiple of the height, up to 4 times, counts as that many states;
  // anything else, including a zero height, is one state spanning the whole picture.
  int states = height > 0 && width % height == 0 ? width / height : 1;
  if (states > 4) states = 1;
  const int stateWidth = width / states;
  QIcon icon(picture.copy(0, 0, stateWidth, height));
  if (states >= 2) icon.addPixmap(picture.copy(stateWidth, 0, stateWidth, height), QIcon::Disabled);
  return icon;
}
