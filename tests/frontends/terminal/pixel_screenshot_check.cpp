// pixel_screenshot_check CALIBRATION.xwd SHOT.xwd TOLERANCE IGNORE PNG...:
// whether a terminal showing korvex-intro --pixels shows the VGA's picture,
// from a screenshot of its window. CALIBRATION shows the terminal's 80x24
// cells all in magenta, which gives where its cells are and their size in
// pixels. Each recorder PNG (720x400, the VGA's picture at a moment) is
// scaled onto those cells as --pixels does: each PC cell on one terminal
// cell, pixel k of a cell W pixels wide showing the card's pixel under its
// middle, (k + 0.5) * 9 / W (and the same for the rows). The cells of SHOT
// that differ from the best of the PNGs by more than TOLERANCE in a colour
// component are counted, the cells in IGNORE ("column,row;..." from 0, where
// the shell's prompt and cursor stand; "*,row" a whole row) left out. Prints the best PNG, the
// cells that differ and the largest difference; exit 0, or 2 on bad input.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/pictures_read.h"

namespace {

using test_pictures::Picture;

constexpr int kColumns = 80;
constexpr int kRows = 24;
constexpr int kVgaCellWidth = 9, kVgaCellHeight = 16;

bool Magenta(const std::uint8_t* p) { return p[0] > 247 && p[1] < 8 && p[2] > 247; }

struct Result {
  int cellsDiffering = 0;
  int largest = 0;
  std::vector<std::pair<int, int>> cells;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: pixel_screenshot_check CALIBRATION.xwd SHOT.xwd TOLERANCE IGNORE PNG...\n");
    return 2;
  }
  Picture calibration, shot;
  std::string error;
  if (!test_pictures::ReadXwd(argv[1], calibration, error) || !test_pictures::ReadXwd(argv[2], shot, error) ||
      calibration.width != shot.width || calibration.height != shot.height) {
    std::fprintf(stderr, "pixel_screenshot_check: bad screenshots %s\n", error.c_str());
    return 2;
  }
  const int tolerance = std::atoi(argv[3]);
  std::set<std::pair<int, int>> ignored;
  {
    std::stringstream list(argv[4]);
    std::string item;
    while (std::getline(list, item, ';')) {
      int column = 0, row = 0;
      if (std::sscanf(item.c_str(), "*,%d", &row) == 1) {
        for (column = 0; column < kColumns; ++column) ignored.insert({column, row});
      } else if (std::sscanf(item.c_str(), "%d,%d", &column, &row) == 2) {
        ignored.insert({column, row});
      }
    }
  }
  int left = calibration.width, right = -1, top = calibration.height, bottom = -1;
  for (int y = 0; y < calibration.height; ++y) {
    for (int x = 0; x < calibration.width; ++x) {
      if (!Magenta(calibration.At(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  const int width = right - left + 1, height = bottom - top + 1;
  if (right < 0 || width % kColumns != 0 || height % kRows != 0) {
    std::printf("the magenta cells are not 80x24 whole cells: %dx%d at %d,%d\n", width, height, left, top);
    return 1;
  }
  const int cellWidth = width / kColumns, cellHeight = height / kRows;
  std::printf("cells of %dx%d pixels from %d,%d\n", cellWidth, cellHeight, left, top);

  std::string bestName;
  Result best;
  best.cellsDiffering = kColumns * kRows + 1;
  for (int i = 5; i < argc; ++i) {
    Picture vga;
    if (!test_pictures::ReadPng(argv[i], vga, error) || vga.width != kColumns * kVgaCellWidth ||
        vga.height != 25 * kVgaCellHeight) {
      std::fprintf(stderr, "pixel_screenshot_check: bad picture %s: %s\n", argv[i], error.c_str());
      return 2;
    }
    Result result;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        if (ignored.count({column, row})) continue;
        int cellLargest = 0;
        for (int j = 0; j < cellHeight; ++j) {
          const int sourceY = row * kVgaCellHeight + (2 * j + 1) * kVgaCellHeight / (2 * cellHeight);
          for (int k = 0; k < cellWidth; ++k) {
            const int sourceX = column * kVgaCellWidth + (2 * k + 1) * kVgaCellWidth / (2 * cellWidth);
            const std::uint8_t* want = vga.At(sourceX, sourceY);
            const std::uint8_t* got = shot.At(left + column * cellWidth + k, top + row * cellHeight + j);
            for (int c = 0; c < 3; ++c) cellLargest = std::max(cellLargest, std::abs(int(want[c]) - int(got[c])));
          }
        }
        if (cellLargest > tolerance) {
          ++result.cellsDiffering;
          result.cells.push_back({column, row});
        }
        result.largest = std::max(result.largest, cellLargest);
      }
    }
    if (result.cellsDiffering < best.cellsDiffering) {
      best = result;
      bestName = argv[i];
    }
  }
  std::printf("best: %s, %d cells differ by more than %d; largest difference in any cell %d\n", bestName.c_str(),
              best.cellsDiffering, tolerance, best.largest);
  for (std::size_t i = 0; i < best.cells.size() && i < 12; ++i) {
    std::printf("  differs: column %d, row %d\n", best.cells[i].first, best.cells[i].second);
  }
  std::printf("cells differing: %d\n", best.cellsDiffering);
  return 0;
}
