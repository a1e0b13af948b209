#pragma once

// The graphics store: the border strips, the disc frame sheet of the current
// style and board size, the work surface the board is composed in, and the one
// bitmap header that describes a surface. Every surface holds 32-bit pixels
// (bytes blue, green, red, 0), bottom row first. Coordinates are pixel columns
// from the left and memory rows from the bottom.

#include <cstdint>
#include <memory>

#include "memusage.h"

extern MemBlock* BorderH;
extern MemBlock* BorderV;
extern MemBlock* FrameSheet;
extern MemBlock* WorkSurface;
extern std::int32_t SheetWidth, SheetHeight, WorkWidth, WorkHeight;

// The 40-byte header of an uncompressed 32-bit device-independent bitmap.
struct BitmapInfoHeader {
  std::int32_t biSize, biWidth, biHeight;
  std::int16_t biPlanes, biBitCount;
  std::int32_t biCompression, biSizeImage, biXPelsPerMeter, biYPelsPerMeter, biClrUsed, biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Describes the surface about to be used: BlitToWork takes the source row length
// from its width, and the screen output takes the work surface's size from it.
extern BitmapInfoHeader PictureHeader;

// Frame sheet geometry.
inline constexpr int SheetRows = 8;
inline constexpr int SmallCell = 61;
inline constexpr int LargeCell = 49;
// Frames per sheet row: 20 for styles 0 and 2, 15 for style 1.
int FrameColumns(int style);

// Loads both border surfaces once; later calls do nothing.
void LoadBorders();
// Replaces FrameSheet with the sheet of the style, scaled by 49/61 for the 10 × 10 board.
void LoadFrameSet(int style, bool largeBoard);

// A frame sheet made ready away from the user-interface thread.
struct PreparedSheet {
  std::unique_ptr<MemBlock> sheet;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// Unpacks, converts and (for the large board) scales a sheet. Touches no global
// state, so it may run on a worker thread.
PreparedSheet PrepareFrameSet(int style, bool largeBoard);
// Makes a prepared sheet the current FrameSheet.
void InstallFrameSet(PreparedSheet&& prepared);

// Box-filter reduction of a sw × sh picture into dw × dh (used at 49/61).
void ScaleSheet(const std::uint32_t* src, std::uint32_t* dst, int sw, int sh, int dw, int dh);

// Replaces WorkSurface with a black one of width × height pixels.
void AllocWorkSurface(int width, int height);
void SetPictureSize(int width, int height);
// Copies width × height pixels from (sx, sy) of source to (dx, dy) of WorkSurface;
// the source row length is PictureHeader.biWidth. Parts outside either surface are skipped.
void BlitToWork(int dx, int dy, int width, int height, int sx, int sy, MemBlock& source);
// Lines in WorkSurface, both ends included, cut at its edges.
void WorkHLine(int x1, int x2, int y, std::uint32_t colour);
void WorkVLine(int x, int y1, int y2, std::uint32_t colour);
// A one-pixel rectangle outline with corners (x1, y1) and (x2, y2).
void WorkFrame(int x1, int y1, int x2, int y2, std::uint32_t colour);
// Destroys every surface.
void FreeGraphics();
