#include "host/text_render/colour_mode.h"

#include <gtest/gtest.h>

namespace {

using text_render::ColourMode;

TEST(NearestColour, PaletteEntriesForTheTextColours) {
  struct Row {
    vga::Rgb8 colour;
    int palette256;
    int standard16;
  } rows[] = {
      {{0, 0, 0}, 16, 0},          {{255, 255, 255}, 231, 15}, {{170, 0, 0}, 124, 1},
      {{85, 85, 85}, 240, 8},      {{85, 85, 255}, 63, 12},    {{170, 85, 0}, 130, 3},
      {{170, 170, 170}, 248, 7},   {{40, 40, 40}, 235, 0},     {{255, 85, 85}, 203, 9},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(text_render::Nearest256(row.colour), row.palette256)
        << int{row.colour.red} << "," << int{row.colour.green} << "," << int{row.colour.blue};
    EXPECT_EQ(text_render::Nearest16(row.colour), row.standard16)
        << int{row.colour.red} << "," << int{row.colour.green} << "," << int{row.colour.blue};
  }
}

// The PC's 16 colours, in attribute order (bit 0 blue, 2 red), each the
// standard colour of its name in ANSI order (1 red, 4 blue): the 16-colour
// mode must tell the terminal exactly these.
TEST(NearestColour, EachPcColourIsTheAnsiColourOfItsName) {
  struct Row {
    std::uint32_t rgb;
    int ansi;
  } rows[] = {
      {0x000000, 0},  {0x0000AA, 4},  {0x00AA00, 2},  {0x00AAAA, 6},  // black, blue, green, cyan
      {0xAA0000, 1},  {0xAA00AA, 5},  {0xAA5500, 3},  {0xAAAAAA, 7},  // red, magenta, brown, grey
      {0x555555, 8},  {0x5555FF, 12}, {0x55FF55, 10}, {0x55FFFF, 14}, // and their bright forms
      {0xFF5555, 9},  {0xFF55FF, 13}, {0xFFFF55, 11}, {0xFFFFFF, 15},
  };
  for (const Row& row : rows) {
    const vga::Rgb8 colour{static_cast<std::uint8_t>(row.rgb >> 16), static_cast<std::uint8_t>(row.rgb >> 8),
                           static_cast<std::uint8_t>(row.rgb)};
    EXPECT_EQ(text_render::Nearest16(colour), row.ansi) << std::hex << row.rgb;
    EXPECT_EQ(text_render::MapColour(ColourMode::kStandard16, colour), static_cast<std::uint32_t>(row.ansi))
        << std::hex << row.rgb;
  }
}

}  // namespace
