// RGB into Y'CbCr 4:2:0 against the recommendations' own formulas, written
// out here from ITU-R BT.601 and BT.709:
//   E'Y = Kr E'R + (1 - Kr - Kb) E'G + Kb E'B    (E' from 0 to 1)
//   E'Cb = (E'B - E'Y) / (2 (1 - Kb)),  E'Cr = (E'R - E'Y) / (2 (1 - Kr))
//   BT.601: Kr 0.299, Kb 0.114;  BT.709: Kr 0.2126, Kb 0.0722
//   8-bit limited ("studio") range: Y' = 16 + 219 E'Y, C = 128 + 224 E'C
//   8-bit full range (as JPEG's JFIF): Y' = 255 E'Y, C = 128 + 255 E'C,
//   clipped to 0-255.
// A 2x2 block's colour samples are the mean of its four pixels' (sited at
// their centre).
#include "host/video/yuv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using vga::Rgb8;

struct Coding {
  std::string name;
  double kr, kb;
  bool fullRange;
};
const Coding kCodings[] = {
    {"BT.601 full", 0.299, 0.114, true},
    {"BT.601 limited", 0.299, 0.114, false},
    {"BT.709 full", 0.2126, 0.0722, true},
    {"BT.709 limited", 0.2126, 0.0722, false},
};

struct Exact {
  double y, cb, cr;  // unrounded, unclipped
};

Exact Formula(const Coding& c, Rgb8 p) {
  const double r = p.red / 255.0, g = p.green / 255.0, b = p.blue / 255.0;
  const double ey = c.kr * r + (1 - c.kr - c.kb) * g + c.kb * b;
  const double ecb = (b - ey) / (2 * (1 - c.kb));
  const double ecr = (r - ey) / (2 * (1 - c.kr));
  if (c.fullRange) return {255 * ey, 128 + 255 * ecb, 128 + 255 * ecr};
  return {16 + 219 * ey, 128 + 224 * ecb, 128 + 224 * ecr};
}

// The 8-bit code of an exact value: nearest, clipped. A value within a
// hair of a half may go either way (the converter sums in 1/65536).
bool Matches(int code, double exact) {
  const double clipped = std::clamp(exact, 0.0, 255.0);
  if (code == static_cast<int>(std::lround(clipped))) return true;
  return std::abs(std::abs(clipped - std::floor(clipped)) - 0.5) < 1e-4 && std::abs(code - clipped) < 0.5001;
}

struct Planes {
  std::vector<std::uint8_t> y, cb, cr;
  int width;
  Planes(int widthPx, int heightPx, std::uint8_t fill = 0xEE)
      : y(static_cast<std::size_t>(widthPx * heightPx), fill),
        cb(static_cast<std::size_t>(widthPx * heightPx / 4), fill),
        cr(static_cast<std::size_t>(widthPx * heightPx / 4), fill),
        width(widthPx) {}
  void Convert(const video::YuvConverter& converter, const images::Image& picture, int firstRow, int endRow) {
    std::uint8_t* const planes[3] = {y.data(), cb.data(), cr.data()};
    const int lineBytes[3] = {width, width / 2, width / 2};
    converter.Convert(picture, firstRow, endRow, planes, lineBytes);
  }
};

// Every level of each primary alone and of grey.
std::vector<Rgb8> Sweep() {
  std::vector<Rgb8> colours;
  for (int v = 0; v < 256; ++v) {
    const auto u = static_cast<std::uint8_t>(v);
    colours.insert(colours.end(), {Rgb8{u, 0, 0}, Rgb8{0, u, 0}, Rgb8{0, 0, u}, Rgb8{u, u, u}});
  }
  return colours;
}

TEST(YuvConverter, EachColourAsTheFormulasGiveIt) {
  const std::vector<Rgb8> colours = Sweep();
  // One 2x2 block of each colour, side by side.
  images::Image picture(static_cast<int>(colours.size()) * 2, 2);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) picture.At(static_cast<int>(i) * 2 + dx, dy) = colours[i];
    }
  }
  for (const Coding& coding : kCodings) {
    SCOPED_TRACE(coding.name);
    const video::YuvConverter converter({coding.kr, coding.kb, coding.fullRange});
    Planes planes(picture.widthPx, 2);
    planes.Convert(converter, picture, 0, 2);
    int wrong = 0;
    for (std::size_t i = 0; i < colours.size() && wrong < 5; ++i) {
      const Rgb8 p = colours[i];
      const Exact exact = Formula(coding, p);
      const std::size_t x = i * 2;
      const int y = planes.y[x], cb = planes.cb[i], cr = planes.cr[i];
      const bool right = Matches(y, exact.y) && Matches(cb, exact.cb) && Matches(cr, exact.cr) &&
                         planes.y[x + 1] == y && planes.y[picture.widthPx + x] == y &&
                         planes.y[picture.widthPx + x + 1] == y;
      if (!right) {
        ++wrong;
        ADD_FAILURE() << "rgb " << int(p.red) << "," << int(p.green) << "," << int(p.blue) << ": got " << y << " "
                      << cb << " " << cr << ", the formulas give " << exact.y << " " << exact.cb << " " << exact.cr;
      }
    }
  }
}

// The colours the recommendations' readers know by heart, as literals.
TEST(YuvConverter, WhiteBlackAndRedAtTheirWellKnownCodes) {
  struct Case {
    Coding coding;
    Rgb8 rgb;
    std::array<int, 3> ycbcr;
  };
  const Case cases[] = {
      {kCodings[1], {255, 255, 255}, {235, 128, 128}}, {kCodings[1], {0, 0, 0}, {16, 128, 128}},
      {kCodings[1], {255, 0, 0}, {81, 90, 240}},       {kCodings[3], {255, 0, 0}, {63, 102, 240}},
      {kCodings[0], {255, 255, 255}, {255, 128, 128}}, {kCodings[0], {0, 0, 0}, {0, 128, 128}},
      // Full-range red's Cr is 255.5 by the formula: clipped to 255.
      {kCodings[0], {255, 0, 0}, {76, 85, 255}},       {kCodings[0], {0, 0, 255}, {29, 255, 107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coding.name);
    const video::YuvConverter converter({c.coding.kr, c.coding.kb, c.coding.fullRange});
    images::Image picture(2, 2);
    std::fill(picture.pixels.begin(), picture.pixels.end(), c.rgb);
    Planes planes(2, 2);
    planes.Convert(converter, picture, 0, 2);
    EXPECT_EQ((std::array<int, 3>{planes.y[0], planes.cb[0], planes.cr[0]}), c.ycbcr);
  }
}

TEST(YuvConverter, ColourIsTheMeanOfEachBlockAndOnlyTheRowsAskedForAreWritten) {
  const Coding& coding = kCodings[0];
  const video::YuvConverter converter({coding.kr, coding.kb, coding.fullRange});
  // 6x4: the top blocks each of four colours, the second the first again
  // but for its bottom-right pixel (a block equal to the one before but
  // there must not be taken for it); the bottom rows are not asked for.
  const Rgb8 a{255, 0, 0}, b{0, 255, 0}, c{0, 0, 255}, d{255, 255, 255};
  images::Image picture(6, 4);
  const Rgb8 rows[2][6] = {{a, b, a, b, a, b}, {c, d, c, a, c, d}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) picture.At(x, y + 2) = rows[y][x];  // rows 2 and 3
  }
  Planes planes(6, 4);
  planes.Convert(converter, picture, 2, 4);
  for (int block = 0; block < 3; ++block) {
    SCOPED_TRACE(block);
    const Rgb8 four[4] = {rows[0][block * 2], rows[0][block * 2 + 1], rows[1][block * 2], rows[1][block * 2 + 1]};
    double cb = 0, cr = 0;
    for (const Rgb8& p : four) {
      cb += Formula(coding, p).cb / 4;
      cr += Formula(coding, p).cr / 4;
    }
    EXPECT_TRUE(Matches(planes.cb[3 + block], cb)) << int(planes.cb[3 + block]) << " for " << cb;
    EXPECT_TRUE(Matches(planes.cr[3 + block], cr)) << int(planes.cr[3 + block]) << " for " << cr;
    for (int i = 0; i < 4; ++i) {
      const int x = block * 2 + i % 2, y = 2 + i / 2;
      EXPECT_TRUE(Matches(planes.y[static_cast<std::size_t>(y * 6 + x)], Formula(coding, four[i]).y));
    }
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(planes.y[static_cast<std::size_t>(i)], 0xEE) << "luma of rows 0-1";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(planes.cb[static_cast<std::size_t>(i)], 0xEE);
    EXPECT_EQ(planes.cr[static_cast<std::size_t>(i)], 0xEE);
  }
}

}  // namespace
