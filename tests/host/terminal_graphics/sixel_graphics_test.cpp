#include "host/terminal_graphics/sixel_graphics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/terminal_graphics_decode.h"

namespace {

using graphics_test::DecodeSixel;

// A sixel colour register holds percent: the 8-bit colour the nearest.
int Percent(int eightBit) { return static_cast<int>(std::lround(eightBit * 100.0 / 255.0)); }

struct Picture {
  int width, height;
  std::vector<unsigned char> rgb;
  void Set(int x, int y, std::array<int, 3> c) {
    for (int k = 0; k < 3; ++k) rgb[(std::size_t(y) * width + x) * 3 + k] = static_cast<unsigned char>(c[k]);
  }
  std::array<int, 3> At(int x, int y) const {
    const unsigned char* p = &rgb[(std::size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

TEST(Sixel, EveryPixelInItsOwnColourOnATransparentBackground) {
  // 9x16, the height no multiple of six: the last band holds four rows.
  // Colours of the VGA's DAC, one a fade step's (6-bit 0x15 widened), and
  // the VGA's blue, which differs from black in blue alone.
  for (const auto& [width, height] : {std::pair{9, 16}, std::pair{720, 400}, std::pair{6, 13}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Picture picture{width, height, std::vector<unsigned char>(std::size_t(width) * height * 3)};
    const std::array<std::array<int, 3>, 5> colours{
        {{0, 0, 0}, {0xAA, 0, 0}, {0x55, 0x55, 0x55}, {0x55, 0x15, 0xFF}, {0, 0, 0xAA}}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) picture.Set(x, y, colours[std::size_t((x * 7 + y * 3) % 5)]);
    }
    std::string out;
    ASSERT_TRUE(terminal_graphics::AppendSixel(picture.rgb, width, height, out));
    const auto decoded = DecodeSixel(out);
    EXPECT_EQ(decoded.introducer, "0;1");  // P2=1: unset pixels left as they are
    EXPECT_TRUE(decoded.terminated);
    EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
    EXPECT_EQ(decoded.declaredWidth, width);
    EXPECT_EQ(decoded.declaredHeight, height);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);  // nothing drawn below the picture
    EXPECT_EQ(decoded.registers.size(), 5u);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto c = picture.At(x, y);
        const auto found = decoded.pixels.find({x, y});
        if (found == decoded.pixels.end() ||
            found->second != std::array<int, 3>{Percent(c[0]), Percent(c[1]), Percent(c[2])}) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Sixel, OneColourAndTwoColoursStillSayTheirColours) {
  // libsixel leaves the palette out of a two-colour picture with a
  // transparent key; this picture has none, and must name its colours.
  for (int colours : {1, 2}) {
    SCOPED_TRACE(colours);
    Picture picture{6, 13, std::vector<unsigned char>(6 * 13 * 3)};
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 6; ++x) picture.Set(x, y, colours == 2 && x == 3 ? std::array{0xAA, 0, 0} : std::array{0x55, 0, 0});
    }
    std::string out;
    ASSERT_TRUE(terminal_graphics::AppendSixel(picture.rgb, 6, 13, out));
    const auto decoded = DecodeSixel(out);
    EXPECT_EQ(decoded.pixels.size(), 6u * 13u);
    EXPECT_EQ((decoded.pixels.at({0, 12})), (std::array<int, 3>{Percent(0x55), 0, 0}));
  }
}

TEST(Sixel, MoreColoursThanRegistersAreRefusedWithNothingWritten) {
  Picture picture{256, 1, std::vector<unsigned char>(256 * 3)};
  for (int x = 0; x < 256; ++x) picture.Set(x, 0, {x, 0, 0});
  std::string out = "kept";
  EXPECT_FALSE(terminal_graphics::AppendSixel(picture.rgb, 256, 1, out));
  EXPECT_EQ(out, "kept");
  // 255 colours fit.
  Picture fits{255, 1, std::vector<unsigned char>(255 * 3)};
  for (int x = 0; x < 255; ++x) fits.Set(x, 0, {x, 0, 0});
  EXPECT_TRUE(terminal_graphics::AppendSixel(fits.rgb, 255, 1, out));
}

}  // namespace
