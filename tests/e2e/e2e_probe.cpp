// Helper of the end-to-end network game check, run by net_game.sh:
//   game SIZE SEED   the moves of one whole game, legal moves picked at random
//                    from the seed: "MOVE L|D X Y", then "BOARD TEXT" after
//                    each move, "PASS" when the other side must pass, "END"
//   board WINID SIZE [EXPECTED MS]
//                    the board shown by a remote board window, as board text;
//                    with EXPECTED, waits up to MS milliseconds for it to show
//                    that text and fails when it does not
//   clipboard        the text on the display's clipboard
//   freeport         a TCP port free on the loopback at this moment
//   map PORT LEASE SECONDS
//                    asks the router for a forwarding of the TCP port with
//                    the lease (seconds), holds it for SECONDS and removes
//                    it: a line "mapped METHOD ADDRESS PORT LEASE" for each
//                    forwarding granted or renewed, "failed", "removed"
//   screenshot PNG BOARD
//                    the main window's 8 x 8 board (classic discs) in a
//                    screenshot of the whole screen, against the board text
//                    BOARD: "FRAME X Y" or "FRAME none" for the selection
//                    frame, then "SHOWN" when every pixel is the composed
//                    colour at full opacity, or "DIFFERS N" with the count of
//                    pixels that are not; fails when the board cannot be
//                    found or differs
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <iostream>
#include <random>
#include <string>

#include "board.h"
#include "board_render.h"
#include "board_text.h"
#include "grholder.h"
#include "port_mapper.h"

namespace {

int PlayGame(int size, unsigned seed) {
  const BoardGeometry& g = GeometryFor(size);
  Board board = StartBoard(size);
  std::mt19937 random(seed);
  int side = Light;
  for (;;) {
    const std::vector<int> moves = LegalMoves(board, size, side);
    const int other = side == Light ? Dark : Light;
    const int index = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
    ApplyMoveOn(g, board, index, side, other);
    std::cout << "MOVE " << (side == Light ? 'L' : 'D') << ' ' << (index - g.first) / g.stride << ' '
              << (index - g.first) % g.stride << '\n'
              << "BOARD " << BoardToText(board, size) << '\n';
    const bool otherCanMove = !LegalMoves(board, size, other).empty();
    const bool sideCanMove = !LegalMoves(board, size, side).empty();
    if (!otherCanMove && !sideCanMove) break;
    if (otherCanMove) side = other;
    else std::cout << "PASS\n";
  }
  std::cout << "END\n";
  return 0;
}

// The colour at the middle of each square: black "b", white "w", grey "?",
// anything else (the window's background) "+"; empty when the window cannot
// be read.
std::string BoardShown(WId window, int size) {
  const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
  if (image.width() < 128 || image.height() < 128) return {};
  const int cw = 128 / size, ch = 128 / size;
  std::string text;
  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) {
      const QRgb pixel = image.pixel(x * cw + cw / 2, y * ch + ch / 2) & 0xFFFFFF;
      text += pixel == 0 ? 'b' : pixel == 0xFFFFFF ? 'w' : pixel == 0x7F7F7F ? '?' : '+';
    }
  }
  return text;
}

int ReadBoardWindow(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const WId window = std::stoull(argv[2], nullptr, 0);
  const int size = std::stoi(argv[3]);
  const std::string expected = argc > 5 ? argv[4] : "";
  QElapsedTimer clock;
  clock.start();
  std::string shown = BoardShown(window, size);
  while (!expected.empty() && shown != expected && clock.elapsed() < std::stoi(argv[5])) {
    QThread::msleep(20);
    shown = BoardShown(window, size);
  }
  std::cout << shown << '\n';
  return expected.empty() || shown == expected ? 0 : 1;
}

int PrintClipboard(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  std::cout << QGuiApplication::clipboard()->text().toStdString() << '\n';
  return 0;
}

int PrintFreePort(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
  std::cout << server.serverPort() << '\n';
  return 0;
}

int MapPort(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PortMapper mapper;
  mapper.SetLease(std::stoi(argv[3]));
  QObject::connect(&mapper, &PortMapper::mapped, [](const RouterMapping& m) {
    std::cout << "mapped " << m.method.toStdString() << ' ' << m.externalAddress.toStdString() << ' '
              << m.externalPort << ' ' << m.leaseSeconds << std::endl;
  });
  QObject::connect(&mapper, &PortMapper::failed, [] { std::cout << "failed" << std::endl; });
  mapper.SetEnabled(true);
  mapper.SetPort(std::stoi(argv[2]));
  QTimer::singleShot(std::stoi(argv[4]) * 1000, &app, [&] {
    mapper.Stop();
    std::cout << "removed" << std::endl;
    app.quit();
  });
  return app.exec();
}

// The work surface composed for the board as a top-down image.
QImage ComposedBoard(const Board& board, int frameX, int frameY) {
  const BoardLook look{8, SmallCell, 19};
  DrawBoard(look, board);
  if (frameX >= 0) ComposeSelectionFrame(look, frameX, frameY);
  QImage image(WorkWidth, WorkHeight, QImage::Format_ARGB32);
  const std::uint32_t* pixels = WorkSurface->Pixels();
  for (int y = 0; y < WorkHeight; ++y)
    for (int x = 0; x < WorkWidth; ++x)
      image.setPixel(x, y, pixels[(WorkHeight - 1 - y) * WorkWidth + x] | 0xFF000000u);
  WorkSurface->Unlock();
  return image;
}

int ReadScreenshot(const char* file, const std::string& text) {
  const QImage screen = QImage(file).convertToFormat(QImage::Format_ARGB32);
  const std::optional<Board> board = BoardFromText(text, 8);
  if (screen.isNull() || !board) {
    std::cerr << "cannot read " << file << " or the board text\n";
    return 2;
  }
  LoadBorders();
  LoadFrameSet(0, false);
  AllocWorkSurface(8 * SmallCell + 40, 8 * SmallCell + 40);
  QImage expected = ComposedBoard(*board, -1, -1);
  // The board's place: where the top-left corner of its border shows.
  auto cornerAt = [&](int ox, int oy) {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (screen.pixel(ox + x, oy + y) != expected.pixel(x, y)) return false;
    return true;
  };
  QPoint at(-1, -1);
  for (int oy = 0; oy + expected.height() <= screen.height() && at.x() < 0; ++oy)
    for (int ox = 0; ox + expected.width() <= screen.width(); ++ox)
      if (cornerAt(ox, oy)) {
        at = QPoint(ox, oy);
        break;
      }
  if (at.x() < 0) {
    std::cout << "NOT FOUND\n";
    return 1;
  }
  int frameX = -1, frameY = -1;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if ((screen.pixel(at.x() + 21 + x * SmallCell, at.y() + 21 + y * SmallCell) & 0xFFFFFF) == SelectionColour) {
        frameX = x;
        frameY = y;
      }
  if (frameX >= 0) {
    expected = ComposedBoard(*board, frameX, frameY);
    std::cout << "FRAME " << frameX << ' ' << frameY << '\n';
  } else {
    std::cout << "FRAME none\n";
  }
  int differ = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) differ += screen.pixel(at.x() + x, at.y() + y) != expected.pixel(x, y);
  if (differ == 0) std::cout << "SHOWN\n";
  else std::cout << "DIFFERS " << differ << '\n';
  return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "game" && argc == 4) return PlayGame(std::stoi(argv[2]), std::stoul(argv[3]));
  if (command == "board" && (argc == 4 || argc == 6)) return ReadBoardWindow(argc, argv);
  if (command == "clipboard") return PrintClipboard(argc, argv);
  if (command == "freeport") return PrintFreePort(argc, argv);
  if (command == "map" && argc == 5) return MapPort(argc, argv);
  if (command == "screenshot" && argc == 4) return ReadScreenshot(argv[2], argv[3]);
  std::cerr << "usage: e2e_probe game SIZE SEED | board WINID SIZE [EXPECTED MS] | clipboard | freeport"
               " | map PORT LEASE SECONDS | screenshot PNG BOARD\n";
  return 2;
}
