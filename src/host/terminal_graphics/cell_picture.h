// The card's picture on a terminal's character cells: each of the PC's
// cells drawn on one cell of the terminal, the card's pixels scaled to the
// terminal's cell size by nearest neighbour, so that what changes in one PC
// cell changes only the pixels of one terminal cell.
#pragma once

#include <vector>

#include "host/images/image.h"
#include "pc/hardware.h"

namespace terminal_graphics {

// The terminal's cells in pixels, and how many of the PC's rows it shows.
struct CellGeometry {
  int cellWidthPx = 0;
  int cellHeightPx = 0;
  int rows = pc::kRows;
  int WidthPx() const { return pc::kColumns * cellWidthPx; }
  int HeightPx() const { return rows * cellHeightPx; }
  friend bool operator==(const CellGeometry&, const CellGeometry&) = default;
};

// The largest picture sent, 3840x2400 pixels (a 4K screen's width, and the
// height of 16:10), and so the largest cell: 48x96 pixels. A terminal that
// says its cells are larger (or smaller than a pixel) gets no picture, and
// nothing is made from its numbers.
constexpr int kMaxPictureWidthPx = 3840;
constexpr int kMaxPictureHeightPx = 2400;
constexpr int kMaxCellWidthPx = kMaxPictureWidthPx / pc::kColumns;
constexpr int kMaxCellHeightPx = kMaxPictureHeightPx / pc::kRows;
constexpr bool CellSizeFits(int cellWidthPx, int cellHeightPx) {
  return cellWidthPx >= 1 && cellHeightPx >= 1 && cellWidthPx <= kMaxCellWidthPx && cellHeightPx <= kMaxCellHeightPx;
}

// A rectangle of whole cells: columns [column, column + columns), rows
// [row, row + rows).
struct CellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
  int Cells() const { return columns * rows; }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// `frame` (the card's cells of `cardCellWidthPx` x `cardCellHeightPx`)
// scaled into `picture`, made the geometry's size: output pixel x of a cell
// shows the card's pixel nearest the middle of it, (2x + 1) * card / (2 *
// cell), whole cells on whole cells.
void ScaleToCells(const vga::Frame& frame, int cardCellWidthPx, int cardCellHeightPx, CellGeometry geometry,
                  images::Image& picture);

// The cells whose pixels differ between `shown` and `wanted` (both of the
// geometry's size), as few rectangles: one for each run of rows that
// changed, spanning the columns that changed in them, split where joining
// two rows would send many more cells than they hold.
std::vector<CellRect> ChangedRegions(const images::Image& shown, const images::Image& wanted, CellGeometry geometry);

// The RGB pixels of `rect` out of `picture`, row after row.
void CopyRegion(const images::Image& picture, CellRect rect, CellGeometry geometry, std::vector<unsigned char>& rgb);

}  // namespace terminal_graphics
