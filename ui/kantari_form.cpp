// The main window: start-up, menu, status bar, geometry and showing the board.
#include "kantari_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include "app_state.h"
#include "board_view.h"
#include "dialog_kit.h"
#include "final_dlg.h"
#include "grholder.h"
#include "message_box.h"
#include "net_session.h"
#include "port_mapper.h"
#include "record.h"
#include "resource_stream.h"
#include "about_box.h"
#include "rulers_dlg.h"
#include "search.h"
#include "search_thread.h"
#include "settings.h"
#include "sound_effects.h"
#include "tray.h"

// Disc styles 1 and 2 have their own sounds; every other style falls back to the flame sound.
const char* FlipSoundName(int discStyle) {
  switch (discStyle) {
    case 1: return "SOUND_ROTATE";
    case 2: return "SOUND_BUGS";
    default: return "SOUND_FLAME";
  }
}

TKantariForm::TKantariForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Кантари");
  SetMessageTitle(windowTitle());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  if (ResourceExists("ICON_APP")) setWindowIcon(QIcon(":/res/ICON_APP"));
  Board = new BoardView(this);
  setCentralWidget(Board);
  CreateMenu();
  CreateStatusBar();
  CreateNetWindows();
  // FormCreate comes last because it uses the board view, the menu items and the status panels
  // built before it.
  FormCreate();
}

TKantariForm::~TKantariForm() { FormDestroy(); }

// Any of the windows may be null. The rules and about items stay disabled until theirs is given,
// and the handlers check for null again before opening.
void TKantariForm::SetDialogs(TSideDlg* sideDlg, TChoice* choice, TRulersDlg* rulersDlg,
                              TAboutBox* aboutBox) {
  sideDlg_ = sideDlg;
  choice_ = choice;
  rulersDlg_ = rulersDlg;
  aboutBox_ = aboutBox;
  RulersItem->setEnabled(rulersDlg_ != nullptr);
  AboutItem->setEnabled(aboutBox_ != nullptr);
}

void TKantariForm::AboutItemClick() {
  if (aboutBox_ != nullptr) aboutBox_->Run(this);
}

// The rules window opens over the board area, a pixel right and up of centre.
void TKantariForm::RulersItemClick() {
  if (rulersDlg_ == nullptr) return;
  rulersDlg_->FitOuterSize(this);
  const QRect main = frameGeometry();
  // Sizes include the dialog's frame. Example: a 600x700 main frame, a 400x300 dialog and a 20 px
  // status bar give x = left + 100 + 1 and y = top + (700 + 20 - 300) / 2 - 1 = top + 209.
  const QSize size = rulersDlg_->geometry().marginsAdded(FrameMarginsOf(rulersDlg_, this)).size();
  rulersDlg_->move(main.left() + (main.width() - size.width()) / 2 + 1,
                   main.top() + (main.height() + StatusBarHeight() - size.height()) / 2 - 1);
  rulersDlg_->exec();
}

// Built on first use with the window as its Qt parent, so it is deleted with the window; later
// calls return the same dialog.
TFinalDlg* TKantariForm::FinalDlg() {
  if (finalDlg_ == nullptr) finalDlg_ = new TFinalDlg(this);
  return finalDlg_;
}

QAction* TKantariForm::AddItem(QMenu* menu, const QString& caption, const QString& hint,
                               const QKeySequence& key, int picture) {
  QAction* item = menu->addAction(caption);
  item->setStatusTip(hint);
  item->setShortcut(key);
  // Pictures are zero-padded to two digits, so 3 gives MENU_03. A negative picture or a missing
  // resource leaves the item without an icon.
  const QString name = QString("MENU_%1").arg(picture, 2, 10, QChar('0'));
  if (picture >= 0 && ResourceExists(name.toStdString())) item->setIcon(QIcon(":/res/" + name));
  return item;
}

void TKantariForm::CreateMenu() {
  GameMenu = menuBar()->addMenu("&Игра");
  GameMenu->menuAction()->setStatusTip("Новая игра / выход");
  NewGameItem = AddItem(GameMenu, "&Новая", "Новая игра", Qt::Key_F2, 0);
  HintItem = AddItem(GameMenu, "&Подсказка", "Подсказать очередной ход", Qt::Key_F3, 1);
  OptionsItem = AddItem(GameMenu, "Н&астройки", "Настройка параметров игры", Qt::Key_F4, 2);
  // The extras items land between Options and the separator above Exit.
  CreateExtrasItems();
  GameMenu->addSeparator();
  ExitItem = AddItem(GameMenu, "&Выход", "Выход из игры", Qt::ALT | Qt::Key_X, 3);

  NetMenu = menuBar()->addMenu("&Сеть");
  NetMenu->menuAction()->setStatusTip("Сетевая игра с другим игроком");
  NetMenuConnect = AddItem(NetMenu, "&Вызвать", "Вызвать игрока", Qt::Key_F5, 6);
  NetMenuListing = AddItem(NetMenu, "&Разрешить вызов", "Разрешить соединение", Qt::ALT | Qt::Key_L, -1);
  NetMenuListing->setCheckable(true);
  // Calls are allowed from the start; Disconnect and Message start disabled.
  NetMenuListing->setChecked(true);
  NetMenuDisconnect = AddItem(NetMenu, "&Отключиться", "Отключиться от игрока", Qt::CTRL | Qt::Key_F6, 7);
  NetMenuDisconnect->setEnabled(false);
  NetMenu->addSeparator();
  NetMenuSendMessage = AddItem(NetMenu, "&Сообщение", "Отправить сообщение игроку", Qt::Key_F7, 8);
  NetMenuSendMessage->setEnabled(false);
  NetMenu->addSeparator();
  NetMenuRouterPort = AddItem(NetMenu, "Открыть &порт на роутере",
                              "Просить роутер пропускать вызовы из интернета (UPnP, NAT-PMP)", QKeySequence(), -1);
  NetMenuRouterPort->setCheckable(true);
  NetMenuMyAddress = AddItem(NetMenu, "&Мой адрес", "Адреса, по которым Вас можно вызвать", QKeySequence(), -1);

  ListMenu = menuBar()->addMenu("&Партия");
  ListMenu->menuAction()->setStatusTip("Чтение/запись/просмотр партии...");
  ListMenuUndoMove = AddItem(ListMenu, "На ход &назад", "Вернуться на ход назад", Qt::CTRL | Qt::Key_Z, 11);
  ListMenuRedoMove = AddItem(ListMenu, "На ход &вперёд", "Перейти на ход вперёд", Qt::CTRL | Qt::Key_X, 12);
  ListMenuUndoMove->setEnabled(false);
  ListMenuRedoMove->setEnabled(false);
  ListMenu->addSeparator();
  ListMenuSave = AddItem(ListMenu, "&Сохранить...", "Сохранить текущую партию", Qt::CTRL | Qt::Key_S, 14);
  ListMenuLoad = AddItem(ListMenu, "&Загрузить...", "Загрузить сохранённую партию", Qt::CTRL | Qt::Key_L, 13);

  HelpMenu = menuBar()->addMenu("&?");
  HelpMenu->menuAction()->setStatusTip("Различная информация");
  RulersItem = AddItem(HelpMenu, "О &игре...", "Правила игры \"Кантари\"", Qt::Key_F1, 4);
  HelpMenu->addSeparator();
  AboutItem = AddItem(HelpMenu, "&О программе", "Информация о программе", QKeySequence(), 5);
  // Both open once the program hands over their windows (SetDialogs).
  RulersItem->setEnabled(false);
  AboutItem->setEnabled(false);

  connect(NewGameItem, &QAction::triggered, this, &TKantariForm::NewGameItemClick);
  connect(HintItem, &QAction::triggered, this, &TKantariForm::HintItemClick);
  connect(OptionsItem, &QAction::triggered, this, &TKantariForm::OptionsItemClick);
  connect(ExitItem, &QAction::triggered, this, &QWidget::close);
  connect(RulersItem, &QAction::triggered, this, &TKantariForm::RulersItemClick);
  connect(AboutItem, &QAction::triggered, this, &TKantariForm::AboutItemClick);
  connect(ListMenuUndoMove, &QAction::triggered, this, &TKantariForm::ListMenuUndoMoveClick);
  connect(ListMenuRedoMove, &QAction::triggered, this, &TKantariForm::ListMenuRedoMoveClick);
  connect(ListMenuSave, &QAction::triggered, this, &TKantariForm::ListMenuSaveClick);
  connect(ListMenuLoad, &QAction::triggered, this, &TKantariForm::ListMenuLoadClick);
}

void TKantariForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  // Their texts come with the first game (FormCreate).
  for (int i = 0; i < 3; ++i) {
    Panel[i] = new QLabel(bar);
    Panel[i]->setAlignment(Qt::AlignCenter);
    Panel[i]->setFrameShape(QFrame::Panel);
    Panel[i]->setFrameShadow(QFrame::Sunken);
    bar->addWidget(Panel[i]);
  }
}

// The status bar's preferred height, used when centring the rules window.
int TKantariForm::StatusBarHeight() const { return statusBar()->sizeHint().height(); }

// Panels take 40, 40 and 20 percent of the board's width, rounded down: a 532 px board gives 212,
// 212 and 106.
void TKantariForm::SetPanelWidths() {
  const int width = Board->width();
  Panel[0]->setFixedWidth(width * 4 / 10);
  Panel[1]->setFixedWidth(width * 4 / 10);
  Panel[2]->setFixedWidth(width / 5);
}

void TKantariForm::SetCellGeometry() {
  // A 10x10 board gets 49 px cells, any other size 61 px. With SetClientSize that makes 534 px for
  // 10x10 and 532 px for 8x8.
  CellSize = BoardSize == 10 ? 49 : 61;
  PointerOffset = BoardSize == 10 ? 25 : 30;
}

void TKantariForm::SetClientSize() {
  // The view is 4 px wider than the work surface FormCreate allocates (+44 against +40).
  // ShowWorkRect shifts rectangles by 2, leaving a 2 px margin on each side.
  const int side = BoardSize * CellSize + 44;
  Board->setFixedSize(side, side);
  SetPanelWidths();
  // A fixed size constraint makes the window follow its contents, so adjustSize shrinks or grows
  // it to fit the new board and panels.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
}

// The hint of the highlighted menu item replaces the panels while it is shown.
void TKantariForm::ShowAppHint(const QString& hint) {
  // An empty hint clears the message and brings the panels back.
  if (hint.isEmpty()) statusBar()->clearMessage();
  else statusBar()->showMessage(hint);
}

bool TKantariForm::event(QEvent* e) {
  // Menu hints arrive as status tip events. Taking them here and returning true routes them
  // through ShowAppHint instead of the default handling.
  if (e->type() == QEvent::StatusTip) {
    ShowAppHint(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

void TKantariForm::FormCreate() {
  try {
    // A missing flag resource throws ResourceNotFound, which is swallowed, so no message is shown.
    if (ReadResource("BETA_FLAG") == std::vector<std::uint8_t>{'b', 'e', 't', 'a'})
      ShowMessage(this, "BETA VERSION\r(flag enabled)", MessageKind::Information);
  } catch (const ResourceNotFound&) {
  }
  // Only the primary screen's height is checked. Below 600 px a warning is shown, and start-up
  // goes on.
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().height() < 600)
    ShowMessage(this, "ВНИМАНИЕ: Необходимо разрешение 800 на 600 и выше!");
  // Seeded from random_device, so each run differs.
  random_.seed(std::random_device{}());
  LoadSettings();
  SyncExtrasItems();
  Tray = new TrayIcon(windowIcon(), "Кантари", [this] { RestoreFromTray(); }, this);
  SetCellGeometry();
  LoadBorders();
  LoadFrameSet(DiscStyle, BoardSize == 10);
  SetClientSize();
  AllocWorkSurface(BoardSize * CellSize + 40, BoardSize * CellSize + 40);
  LastFrame = DiscStyle == 1 ? 14 : 19;
  HintShown = false;
  NetGameRunning = false;
  Browsing = false;
  StartListening();
  NewGame();
  ShowGameStatus();
  CursorX = CursorY = 0;
  // Centres the window on the primary screen's work area, using the size SetClientSize gave it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  show();
  // The keys go to the board from the first one on, even where the window
  // system activates the window only after it has been shown (Wayland).
  Board->setFocus();
  statusBar()->repaint();
  DrawBoard();
  RepaintNow();
  // The computer opens once the program runs its message loop, after every
  // window has been created and handed over.
  QTimer::singleShot(0, this, [this] {
    OfferKeptGame();
    ComputerMove();
    emit StartUpFinished();
  });
}

void TKantariForm::DrawBoard() {
  ::DrawBoard(Look(), BoardStack[0]);
  // The marks are recomputed on each full redraw, so after it Marks matches what was drawn.
  Marks = WantedMarks();
  DrawMarks(Look(), BoardStack[0], Marks);
}

void TKantariForm::ShowWorkRect(const SurfaceRect& r) {
  Board->repaint(QRect(r.left + 2, r.top + 2, r.width, r.height));
}

void TKantariForm::RepaintNow() { Board->repaint(); }

void TKantariForm::DrawSelectionFrame() {
  // The rectangle is shown only when composing returns true.
  if (ComposeSelectionFrame(Look(), CursorX, CursorY)) ShowWorkRect(CellRect(Look(), CursorX, CursorY));
}

void TKantariForm::RedrawCell() {
  // Redraws the cell the cursor left, with its marks. The && skips the marks and the repaint when
  // the cell isn't composed.
  if (ComposeCell(Look(), BoardStack[0], LastCursorX, LastCursorY) &&
      ComposeMarks(Look(), BoardStack[0], Marks, LastCursorX, LastCursorY))
    ShowWorkRect(CellRect(Look(), LastCursorX, LastCursorY));
}

// Closing runs FormClose; the destructor later runs FormDestroy. Each is guarded to run once.
void TKantariForm::closeEvent(QCloseEvent* e) {
  FormClose();
  QMainWindow::closeEvent(e);
}

void TKantariForm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The base class handles the change first; a minimise may then move the window to the tray.
  if (e->type() == QEvent::WindowStateChange && isMinimized()) MinimizeToTray();
}

// With the tray setting on, the minimised program leaves the taskbar and
// waits as an icon in the notification area.
void TKantariForm::MinimizeToTray() {
  // Without the tray setting, or without a tray on this desktop, the window minimises as usual.
  if (!UseTray || !TrayIcon::Available()) return;
  hide();
  Tray->Add();
}

void TKantariForm::RestoreFromTray() {
  showNormal();
  raise();
  activateWindow();
  // The tray icon goes away once the window is back.
  Tray->Remove();
}

void TKantariForm::FormClose() {
  // The first call does all the work; later calls return at once.
  if (closed_) return;
  closed_ = true;
  KeepGameOnExit();
  // The session ends without a word on this side; the peer sees it drop.
  Net->Forget();
  Tray->Remove();
  StopSearch();
  // The router's forwarding goes with the game.
  PortMap->Stop();
  WriteNetSettings();
}

void TKantariForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // StopSearch repeats here because destruction can come without a close event, in which case
  // FormClose has not run.
  StopSearch();
  WriteCallSettings();
  WriteExtraSettings();
  // The last of the writes at exit: the file gets all of them at once.
  SaveSettings();
  FreeGraphics();
  GameRecord.reset();
  StopSoundEffect();
}
