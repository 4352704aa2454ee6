#include "frontends/common/colour_mode.h"

#include <gtest/gtest.h>

namespace {

using frontend::ColourMode;

TEST(DetectColourMode, FromTheEnvironment) {
  struct Row {
    const char* term;
    const char* colorTerm;
    ColourMode expected;
  } rows[] = {
      {"xterm-256color", "truecolor", ColourMode::kTrueColour},
      {"xterm-256color", "24bit", ColourMode::kTrueColour},
      {"tmux-256color", "truecolor", ColourMode::kTrueColour},
      {"xterm-kitty", "truecolor", ColourMode::kTrueColour},
      {"xterm-direct", "", ColourMode::kTrueColour},
      {"xterm-256color", "", ColourMode::kPalette256},
      {"screen-256color", "", ColourMode::kPalette256},
      {"xterm-256color", "yes", ColourMode::kPalette256},
      {"xterm", "", ColourMode::kPalette256},
      {"", "", ColourMode::kPalette256},
      {"linux", "", ColourMode::kStandard16},
      {"linux", "truecolor", ColourMode::kStandard16},  // inherited, but the console cannot
      {"linux-16color", "", ColourMode::kStandard16},
      {"xterm-16color", "", ColourMode::kStandard16},
      {"xterm-color", "", ColourMode::kStandard16},
      {"ansi", "", ColourMode::kStandard16},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(frontend::DetectColourMode(row.term, row.colorTerm), row.expected)
        << "TERM=" << row.term << " COLORTERM=" << row.colorTerm;
  }
}

TEST(NearestColour, PaletteEntriesForTheTextColours) {
  struct Row {
    frontend::Rgb8 colour;
    int palette256;
    int standard16;
  } rows[] = {
      {{0, 0, 0}, 16, 0},          {{255, 255, 255}, 231, 15}, {{170, 0, 0}, 124, 1},
      {{85, 85, 85}, 240, 8},      {{85, 85, 255}, 63, 12},    {{170, 85, 0}, 130, 3},
      {{170, 170, 170}, 248, 7},   {{40, 40, 40}, 235, 0},     {{255, 85, 85}, 203, 9},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(frontend::Nearest256(row.colour), row.palette256)
        << int{row.colour.red} << "," << int{row.colour.green} << "," << int{row.colour.blue};
    EXPECT_EQ(frontend::Nearest16(row.colour), row.standard16)
        << int{row.colour.red} << "," << int{row.colour.green} << "," << int{row.colour.blue};
  }
}

}  // namespace
