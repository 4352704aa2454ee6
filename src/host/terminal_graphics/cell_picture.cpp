#include "host/terminal_graphics/cell_picture.h"

#include <algorithm>
#include <cstring>

namespace terminal_graphics {

namespace {

// Joining two rows' rectangles may send this many cells more than they
// hold: about what the escape sequences of one more picture cost.
constexpr int kJoinSlackCells = 8;

}  // namespace

void ScaleToCells(const vga::Frame& frame, int cardCellWidthPx, int cardCellHeightPx, CellGeometry geometry,
                  images::Image& picture) {
  const int width = geometry.WidthPx();
  const int height = geometry.HeightPx();
  if (picture.widthPx != width || picture.heightPx != height) picture = images::Image(width, height);
  std::vector<int> sourceX(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const int column = x / geometry.cellWidthPx;
    const int inCell = x % geometry.cellWidthPx;
    sourceX[static_cast<std::size_t>(x)] =
        column * cardCellWidthPx + (2 * inCell + 1) * cardCellWidthPx / (2 * geometry.cellWidthPx);
  }
  for (int y = 0; y < height; ++y) {
    const int row = y / geometry.cellHeightPx;
    const int inCell = y % geometry.cellHeightPx;
    const int sourceY = row * cardCellHeightPx + (2 * inCell + 1) * cardCellHeightPx / (2 * geometry.cellHeightPx);
    const vga::Rgb8* source = &frame.At(0, sourceY);
    vga::Rgb8* target = &picture.At(0, y);
    for (int x = 0; x < width; ++x) target[x] = source[sourceX[static_cast<std::size_t>(x)]];
  }
}

std::vector<CellRect> ChangedRegions(const images::Image& shown, const images::Image& wanted, CellGeometry geometry) {
  std::vector<CellRect> regions;
  const int cellBytes = geometry.cellWidthPx * static_cast<int>(sizeof(vga::Rgb8));
  for (int row = 0; row < geometry.rows; ++row) {
    int first = -1, last = -1;
    for (int column = 0; column < pc::kColumns; ++column) {
      bool differs = false;
      for (int line = 0; line < geometry.cellHeightPx && !differs; ++line) {
        const int x = column * geometry.cellWidthPx;
        const int y = row * geometry.cellHeightPx + line;
        differs = std::memcmp(&shown.At(x, y), &wanted.At(x, y), static_cast<std::size_t>(cellBytes)) != 0;
      }
      if (!differs) continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first < 0) continue;
    CellRect rect{first, row, last - first + 1, 1};
    if (!regions.empty()) {
      CellRect& above = regions.back();
      if (above.row + above.rows == row) {
        const int left = std::min(above.column, rect.column);
        const int right = std::max(above.column + above.columns, rect.column + rect.columns);
        const CellRect joined{left, above.row, right - left, above.rows + 1};
        if (joined.Cells() <= above.Cells() + rect.Cells() + kJoinSlackCells) {
          above = joined;
          continue;
        }
      }
    }
    regions.push_back(rect);
  }
  return regions;
}

void CopyRegion(const images::Image& picture, CellRect rect, CellGeometry geometry, std::vector<unsigned char>& rgb) {
  const int x0 = rect.column * geometry.cellWidthPx;
  const int y0 = rect.row * geometry.cellHeightPx;
  const int width = rect.columns * geometry.cellWidthPx;
  const int height = rect.rows * geometry.cellHeightPx;
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  unsigned char* out = rgb.data();
  for (int y = y0; y < y0 + height; ++y) {
    static_assert(sizeof(vga::Rgb8) == 3);
    std::memcpy(out, &picture.At(x0, y), static_cast<std::size_t>(width) * 3);
    out += static_cast<std::size_t>(width) * 3;
  }
}

}  // namespace terminal_graphics
