// screenshot_check CALIBRATION.xwd FINAL.xwd RECORDER.png BIN MODE: whether a
// real terminal emulator shows the recorder's final screen in the colours it
// should, from screenshots of its window. CALIBRATION shows the terminal's
// 80x24 cells all in magenta (erased in that background), which gives where
// its cells are; FINAL shows it after the intro. The cells looked at are those
// of the credits' emblem (its red blocks and its grey shade over red), the
// dark grey of its lines and the black below: in each, the colours of the
// VGA's cell in the recorder's picture must be there within the rounding of
// the colour MODE the terminal was given (24bit or 256). Exit 0 when they
// are; 1 with the first differences; 2 on bad input.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/pictures_read.h"

namespace {

using test_pictures::Picture;

constexpr int kColumns = 80;
constexpr int kRows = 24;  // the terminals' default; the lowest row of the PC's 25 is not shown
constexpr int kVgaCellWidth = 9, kVgaCellHeight = 16;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb PixelAt(const Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.At(x, y);
  return Rgb{double(p[0]), double(p[1]), double(p[2])};
}

// The largest difference of one component.
double Distance(Rgb a, Rgb b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

// From `p` to the nearest point between `a` and `b`: an edge that a font
// smooths mixes the two.
double DistanceToMix(Rgb p, Rgb a, Rgb b) {
  double best = 1e9;
  for (int step = 0; step <= 32; ++step) {
    const double t = step / 32.0;
    best = std::min(best, Distance(p, Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}));
  }
  return best;
}

struct Grid {
  int left = 0, top = 0;
  double cellWidth = 0, cellHeight = 0;
};

bool FindGrid(const Picture& calibration, Grid& grid) {
  int left = calibration.width, right = -1, top = calibration.height, bottom = -1;
  for (int y = 0; y < calibration.height; ++y) {
    for (int x = 0; x < calibration.width; ++x) {
      if (Distance(PixelAt(calibration, x, y), Rgb{255, 0, 255}) > 8) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return false;
  grid = Grid{left, top, (right - left + 1) / double(kColumns), (bottom - top + 1) / double(kRows)};
  return grid.cellWidth >= 4 && grid.cellHeight >= 6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: screenshot_check CALIBRATION.xwd FINAL.xwd RECORDER.png BIN 24bit|256\n");
    return 2;
  }
  const std::string mode = argv[5];
  // How far a colour may land from the one asked for: 24-bit colour is exact
  // (a little slack for the terminal's blending); the 256-colour palette's
  // cube has levels 0, 95, 135, 175, 215 and 255, at most 48 from any value.
  const double tolerance = mode == "24bit" ? 6 : mode == "256" ? 48 : -1;
  Picture calibration, final, vga;
  std::string error;
  std::ifstream binFile(argv[4], std::ios::binary);
  const std::vector<unsigned char> bin((std::istreambuf_iterator<char>(binFile)), std::istreambuf_iterator<char>());
  if (tolerance < 0 || bin.size() != 4000 || !test_pictures::ReadXwd(argv[1], calibration, error) ||
      !test_pictures::ReadXwd(argv[2], final, error) || !test_pictures::ReadPng(argv[3], vga, error) ||
      vga.width != kColumns * kVgaCellWidth || vga.height != 25 * kVgaCellHeight ||
      calibration.width != final.width || calibration.height != final.height) {
    std::fprintf(stderr, "screenshot_check: bad input %s\n", error.c_str());
    return 2;
  }
  Grid grid;
  if (!FindGrid(calibration, grid)) {
    std::printf("no magenta cells in the calibration screenshot\n");
    return 1;
  }
  std::printf("cells of %.2fx%.2f pixels from %d,%d\n", grid.cellWidth, grid.cellHeight, grid.left, grid.top);

  struct Kind {
    const char* name;
    unsigned char glyph, attribute;
    int fromRow;  // rows above hold the prompt and what the shell prints
    int checked = 0, wrong = 0;
  } kinds[] = {
      {"the emblem's red block", 0xDB, 0x04, 0},
      {"the emblem's grey shade over red", 0xB0, 0x48, 0},
      {"the dark grey of the lines", 0x2F, 0x08, 0},
      {"black", 0x20, 0x07, 13},
  };
  int failures = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int cell = row * kColumns + column;
      Kind* kind = nullptr;
      for (Kind& k : kinds) {
        if (bin[cell * 2] == k.glyph && bin[cell * 2 + 1] == k.attribute && row >= k.fromRow) kind = &k;
      }
      if (kind == nullptr) continue;
      // The recorder's colours for the cell: one, or a glyph's two.
      std::vector<Rgb> wanted;
      for (int y = row * kVgaCellHeight; y < (row + 1) * kVgaCellHeight; ++y) {
        for (int x = column * kVgaCellWidth; x < (column + 1) * kVgaCellWidth; ++x) {
          const Rgb p = PixelAt(vga, x, y);
          if (std::none_of(wanted.begin(), wanted.end(), [&](Rgb w) { return Distance(w, p) == 0; })) wanted.push_back(p);
        }
      }
      // The terminal's cell, a pixel in from each edge.
      const int x0 = grid.left + int(std::ceil(column * grid.cellWidth)) + 1;
      const int x1 = grid.left + int(std::floor((column + 1) * grid.cellWidth)) - 1;
      const int y0 = grid.top + int(std::ceil(row * grid.cellHeight)) + 1;
      const int y1 = grid.top + int(std::floor((row + 1) * grid.cellHeight)) - 1;
      int pixels = 0, nearFirst = 0, nearSecond = 0, onMix = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const Rgb p = PixelAt(final, x, y);
          ++pixels;
          nearFirst += Distance(p, wanted[0]) <= tolerance;
          if (wanted.size() == 2) {
            nearSecond += Distance(p, wanted[1]) <= tolerance;
            onMix += DistanceToMix(p, wanted[0], wanted[1]) <= tolerance;
          }
        }
      }
      bool right = false;
      if (wanted.size() == 1) {
        right = nearFirst * 10 >= pixels * 6;  // most of it: a glyph may leave a gap
      } else if (wanted.size() == 2) {
        right = nearFirst * 100 >= pixels * 3 && nearSecond * 100 >= pixels * 3 && onMix * 100 >= pixels * 95;
      }
      ++kind->checked;
      if (!right) {
        ++kind->wrong;
        if (++failures <= 8) {
          const Rgb centre = PixelAt(final, (x0 + x1) / 2, (y0 + y1) / 2);
          std::printf("%s at column %d, row %d: %d of %d pixels near %.0f,%.0f,%.0f", kind->name, column + 1, row + 1,
                      nearFirst, pixels, wanted[0].r, wanted[0].g, wanted[0].b);
          if (wanted.size() == 2) {
            std::printf(", %d near %.0f,%.0f,%.0f, %d between", nearSecond, wanted[1].r, wanted[1].g, wanted[1].b, onMix);
          }
          std::printf("; centre %.0f,%.0f,%.0f\n", centre.r, centre.g, centre.b);
        }
      }
    }
  }
  for (const Kind& kind : kinds) {
    std::printf("%s: %d cells, %d wrong\n", kind.name, kind.checked, kind.wrong);
    if (kind.checked == 0) failures += 1;
  }
  return failures == 0 ? 0 : 1;
}
