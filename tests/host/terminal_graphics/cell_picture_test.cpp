#include "host/terminal_graphics/cell_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using terminal_graphics::CellGeometry;
using terminal_graphics::CellRect;

// Each pixel says where it is: red and green's low half the column, blue
// and green's high half the row.
vga::Frame CoordinateFrame() {
  vga::Frame frame;
  for (int y = 0; y < frame.heightPx; ++y) {
    for (int x = 0; x < frame.widthPx; ++x) {
      frame.At(x, y) = vga::Rgb8{static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(x >> 8 | (y >> 8) << 4),
                                 static_cast<std::uint8_t>(y & 0xFF)};
    }
  }
  return frame;
}
int SourceX(vga::Rgb8 p) { return p.red | (p.green & 0x0F) << 8; }
int SourceY(vga::Rgb8 p) { return p.blue | (p.green >> 4) << 8; }

// Which of a 9x16 cell's pixels each pixel of a terminal cell shows: the one
// under its middle, worked out by hand for each size (the middle of pixel k
// is at (k + 0.5) * 9 / width).
struct ScaleCase {
  int cellWidthPx, cellHeightPx;
  std::vector<int> columns, lines;
};
const ScaleCase kScaleCases[] = {
    {9, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    // Twice the card's size: each pixel twice.
    {18, 32, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8},
     {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15}},
    // xterm's 6x13 "fixed" font: smaller.
    {6, 13, {0, 2, 3, 5, 6, 8}, {0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15}},
    // mlterm's 10x19: the middle of pixel 9 lies on the edge of line 8.
    {10, 19, {0, 1, 2, 3, 4, 4, 5, 6, 7, 8}, {0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 13, 14, 15}},
    // kitty's 9x18 here.
    {9, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 14, 15}},
};

TEST(ScaleToCells, EachTerminalCellShowsItsOwnPcCellThePixelsUnderItsMiddle) {
  const vga::Frame frame = CoordinateFrame();
  for (const ScaleCase& c : kScaleCases) {
    SCOPED_TRACE(std::to_string(c.cellWidthPx) + "x" + std::to_string(c.cellHeightPx));
    ASSERT_EQ(static_cast<int>(c.columns.size()), c.cellWidthPx);
    ASSERT_EQ(static_cast<int>(c.lines.size()), c.cellHeightPx);
    const CellGeometry geometry{c.cellWidthPx, c.cellHeightPx, 25};
    images::Image picture;
    terminal_graphics::ScaleToCells(frame, 9, 16, geometry, picture);
    ASSERT_EQ(picture.widthPx, 80 * c.cellWidthPx);
    ASSERT_EQ(picture.heightPx, 25 * c.cellHeightPx);
    // The first, a middle and the last cell of the screen.
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{37, 12}, std::pair{79, 24}}) {
      for (int k = 0; k < c.cellWidthPx; ++k) {
        for (int j = 0; j < c.cellHeightPx; ++j) {
          const vga::Rgb8 p = picture.At(column * c.cellWidthPx + k, row * c.cellHeightPx + j);
          ASSERT_EQ(SourceX(p), column * 9 + c.columns[static_cast<std::size_t>(k)]) << column << "," << row;
          ASSERT_EQ(SourceY(p), row * 16 + c.lines[static_cast<std::size_t>(j)]) << column << "," << row;
        }
      }
    }
  }
}

TEST(ScaleToCells, ATerminalOf24RowsGetsThePcsTop24) {
  images::Image picture;
  terminal_graphics::ScaleToCells(CoordinateFrame(), 9, 16, {9, 16, 24}, picture);
  EXPECT_EQ(picture.heightPx, 24 * 16);
  EXPECT_EQ(SourceY(picture.At(0, 24 * 16 - 1)), 24 * 16 - 1);
}

// Cells of 2x3 pixels keep the pictures small.
constexpr CellGeometry kSmall{2, 3, 25};

struct RegionCase {
  const char* what;
  std::vector<std::pair<int, int>> changed;  // (column, row); a pixel of each cell changes
  std::vector<CellRect> expected;
};

TEST(ChangedRegions, OneRectangleForEachRunOfChangedRowsSpanningTheirChangedColumns) {
  const RegionCase cases[] = {
      {"nothing", {}, {}},
      {"one cell", {{5, 7}}, {{5, 7, 1, 1}}},
      {"the last cell", {{79, 24}}, {{79, 24, 1, 1}}},
      {"a drip: one column, three rows", {{15, 10}, {15, 11}, {15, 12}}, {{15, 10, 1, 3}}},
      {"two cells of a row, far apart: the columns between go too", {{3, 9}, {70, 9}}, {{3, 9, 68, 1}}},
      {"two rows' ends far apart: not joined", {{0, 4}, {9, 4}, {70, 5}, {79, 5}}, {{0, 4, 10, 1}, {70, 5, 10, 1}}},
      {"rows with a row between: two", {{2, 3}, {2, 5}}, {{2, 3, 1, 1}, {2, 5, 1, 1}}},
      {"neighbouring rows, a little apart: joined", {{10, 2}, {12, 3}}, {{10, 2, 3, 2}}},
  };
  images::Image shown(80 * kSmall.cellWidthPx, 25 * kSmall.cellHeightPx);
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    images::Image wanted = shown;
    for (const auto& [column, row] : c.changed) {
      // The cell's last pixel, where a check that stops early misses it.
      wanted.At(column * 2 + 1, row * 3 + 2) = vga::Rgb8{1, 0, 0};
    }
    EXPECT_EQ(terminal_graphics::ChangedRegions(shown, wanted, kSmall), c.expected);
  }
}

TEST(ChangedRegions, AWholeScreenOfChangeIsTheWholePictureOnce) {
  const images::Image shown(80 * 2, 25 * 3);
  images::Image wanted = shown;
  for (vga::Rgb8& p : wanted.pixels) p = vga::Rgb8{0, 0, 4};
  EXPECT_EQ(terminal_graphics::ChangedRegions(shown, wanted, kSmall), (std::vector<CellRect>{{0, 0, 80, 25}}));
}

TEST(CopyRegion, TakesTheRectanglesPixelsRowAfterRow) {
  images::Image picture(80 * 2, 25 * 3);
  picture.At(2 * 4, 3 * 6) = vga::Rgb8{9, 8, 7};       // the region's first pixel
  picture.At(2 * 5 + 1, 3 * 7 + 2) = vga::Rgb8{1, 2, 3};  // its last
  std::vector<unsigned char> rgb;
  terminal_graphics::CopyRegion(picture, {4, 6, 2, 2}, kSmall, rgb);
  ASSERT_EQ(rgb.size(), 4u * 6u * 3u);
  EXPECT_EQ(std::vector<unsigned char>(rgb.begin(), rgb.begin() + 3), (std::vector<unsigned char>{9, 8, 7}));
  EXPECT_EQ(std::vector<unsigned char>(rgb.end() - 3, rgb.end()), (std::vector<unsigned char>{1, 2, 3}));
}

}  // namespace
