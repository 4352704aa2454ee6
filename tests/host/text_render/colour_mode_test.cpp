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

}  // namespace
