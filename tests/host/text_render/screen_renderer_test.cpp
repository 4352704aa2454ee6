#include "host/text_render/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "host/vga/colours.h"
#include "host/charset/cp437.h"
#include "support/terminal_model.h"
#include "truth/vga_documented.h"

namespace {

using text_render::ColourMode;
using text_render::RenderOptions;
using text_render::ScreenFrame;
using text_render::ScreenRenderer;

struct Screen {
  std::array<std::uint8_t, pc::kCellMemoryBytes> cells{};
  model::VgaDac dac;
  int cursorCell = 0;
  bool cursorVisible = false;

  Screen() { Fill(0x20, 0x07); }
  void Fill(std::uint8_t glyph, std::uint8_t attribute) {
    for (int i = 0; i < pc::kCellCount; ++i) Set(i, glyph, attribute);
  }
  void Set(int cell, std::uint8_t glyph, std::uint8_t attribute) {
    cells[static_cast<std::size_t>(cell) * 2] = glyph;
    cells[static_cast<std::size_t>(cell) * 2 + 1] = attribute;
  }
  ScreenFrame Frame() const { return ScreenFrame{cells, dac, cursorCell, cursorVisible}; }
};

std::string Render(ScreenRenderer& renderer, const Screen& screen) {
  std::string out;
  renderer.Render(screen.Frame(), out);
  return out;
}

std::string Repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

struct CellColours {
  vga::Rgb8 foreground;
  vga::Rgb8 background;
  bool blink = false;
};

// The colours a cell shows through `dac`, by the documented palette
// registers; bit 7 blinks (the VGA's default), so the background has three
// bits.
CellColours DocumentedColours(const model::VgaDac& dac, std::uint8_t attribute) {
  auto colour = [&dac](int textColour) {
    return vga::ToRgb8(dac.Entry(truth::kTextColourDacIndex[static_cast<std::size_t>(textColour)]));
  };
  return CellColours{colour(attribute & 0x0F), colour((attribute >> 4) & 0x07), (attribute & 0x80) != 0};
}

// A terminal that has shown `screen` must show every cell's glyph (of the
// documented code page) and colours as the DAC gives them (the foreground of
// a blank is not visible).
void ExpectShows(const terminal_test::TerminalModel& terminal, const Screen& screen, const std::string& context,
                 int rows = pc::kRows) {
  for (int cell = 0; cell < rows * 80; ++cell) {
    const std::uint8_t glyph = screen.cells[static_cast<std::size_t>(cell) * 2];
    const std::uint8_t attribute = screen.cells[static_cast<std::size_t>(cell) * 2 + 1];
    const CellColours colours = DocumentedColours(screen.dac, attribute);
    const terminal_test::TermCell& shown = terminal.At(cell / 80, cell % 80);
    auto rgb = [](vga::Rgb8 c) {
      return terminal_test::Colour{2, static_cast<std::uint32_t>((c.red << 16) | (c.green << 8) | c.blue)};
    };
    // A steady full block shows its foreground only, as a blank its background.
    if (glyph == 0xDB && !colours.blink) {
      const terminal_test::Colour solid = shown.glyph == U' ' ? shown.background : shown.foreground;
      ASSERT_TRUE(shown.glyph == U' ' || shown.glyph == U'█') << context << " cell " << cell;
      ASSERT_EQ(solid, rgb(colours.foreground)) << context << " cell " << cell;
      continue;
    }
    if (truth::kCp437[glyph] == U' ' && shown.glyph == U'█') {
      ASSERT_EQ(shown.foreground, rgb(colours.background)) << context << " cell " << cell;
      continue;
    }
    ASSERT_EQ(shown.glyph, truth::kCp437[glyph]) << context << " cell " << cell;
    ASSERT_EQ(shown.background, rgb(colours.background)) << context << " cell " << cell;
    if (truth::kCp437[glyph] != U' ') {
      ASSERT_EQ(shown.foreground, rgb(colours.foreground)) << context << " cell " << cell;
      ASSERT_EQ(shown.blink, colours.blink) << context << " cell " << cell;
    }
  }
  const bool cursorShown = screen.cursorVisible && screen.cursorCell < rows * 80;
  ASSERT_EQ(terminal.CursorVisible(), cursorShown) << context;
  if (cursorShown) {
    ASSERT_EQ(terminal.CursorRow() * 80 + terminal.CursorColumn(), screen.cursorCell) << context;
  }
  ASSERT_FALSE(terminal.InSyncUpdate()) << context;
}

TEST(ScreenRenderer, FirstFrameClearsAndPaintsEveryRowThenNothingIsResent) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  Screen screen;
  const std::string rows = " \x1b[79b" + Repeated("\r\n \x1b[79b", 24);
  EXPECT_EQ(Render(renderer, screen),
            "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[48;2;0;0;0m" + rows + "\x1b[?2026l");
  EXPECT_EQ(Render(renderer, screen), "");
}

TEST(ScreenRenderer, OneCellIsOneMotionOneColourOneGlyphWithoutSyncUpdate) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  Screen screen;
  Render(renderer, screen);
  screen.Set(14 * 80 + 10, 0xAD, 0x04);  // column 11, row 15: red on black
  EXPECT_EQ(Render(renderer, screen), "\x1b[15;11H\x1b[38;2;170;0;0m\xc2\xa1");
  // Two columns on, with another colour: the blank between is cheaper to
  // rewrite with the pen as it is than to step over.
  screen.Set(14 * 80 + 12, 0xF9, 0x08);
  EXPECT_EQ(Render(renderer, screen), " \x1b[38;2;85;85;85m\xe2\x88\x99");
  // Right after the last glyph, with the same colour: no motion at all.
  screen.Set(14 * 80 + 13, 0xFA, 0x08);
  EXPECT_EQ(Render(renderer, screen), "\xc2\xb7");
}

TEST(ScreenRenderer, PaletteLevelResendsOnlyCellsWhoseColoursShowAChange) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  Screen screen;
  for (int column = 0; column < 80; ++column) screen.Set(2 * 80 + column, 0xDB, 0x0F);  // row 3: white blocks
  screen.Set(5 * 80 + 3, 'k', 0x04);
  Render(renderer, screen);
  // White (entry 0x3F) dims; red (entry 4) and the black of the blanks stay.
  // A row of full blocks shows one solid colour: it goes as blanks in it.
  screen.dac.SetEntry(0x3F, model::Rgb6{32, 32, 32});
  EXPECT_EQ(Render(renderer, screen), "\x1b[?2026h\x1b[3H\x1b[48;2;130;130;130m \x1b[79b\x1b[?2026l");
  // Short runs keep their glyphs, which are never repeated by REP (tmux
  // repeats nothing after a UTF-8 character).
  for (int column = 20; column < 80; ++column) screen.Set(2 * 80 + column, 0xB1, 0x0F);
  EXPECT_EQ(Render(renderer, screen), "\x1b[?2026h\x1b[3;21H\x1b[38;2;130;130;130;48;2;0;0;0m" +
                                          Repeated("\xe2\x96\x92", 60) + "\x1b[?2026l");
  screen.Set(2 * 80 + 20, 0xDB, 0x04);
  screen.Set(2 * 80 + 21, 0xDB, 0x04);
  EXPECT_EQ(Render(renderer, screen), "\x1b[?2026h\x1b[3;21H\x1b[38;2;170;0;0m\xe2\x96\x88\xe2\x96\x88\x1b[?2026l");
}

TEST(ScreenRenderer, BlankAreasAreRepeatedOrErasedInTheirBackground) {
  for (bool repeat : {true, false}) {
    ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, repeat});
    Screen screen;
    Render(renderer, screen);
    for (int column = 40; column < 80; ++column) screen.Set(column, 0x20, 0x40);  // red to the row's end
    for (int column = 10; column < 30; ++column) screen.Set(80 + column, 0x20, 0x40);
    screen.Set(80 + 30, 'x', 0x07);
    EXPECT_EQ(Render(renderer, screen),
              repeat ? "\x1b[?2026h\x1b[1;41H\x1b[48;2;170;0;0m \x1b[39b"
                       "\x1b[2;11H \x1b[19b\x1b[38;2;170;170;170;48;2;0;0;0mx\x1b[?2026l"
                     : "\x1b[?2026h\x1b[1;41H\x1b[48;2;170;0;0m\x1b[40X"
                       "\x1b[2;11H\x1b[20X\x1b[20C\x1b[38;2;170;170;170;48;2;0;0;0mx\x1b[?2026l")
        << repeat;
  }
}

TEST(ScreenRenderer, GapsAreRewrittenWhenCheaperThanAMotion) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  Screen screen;
  screen.Set(80 + 0, 'a', 0x07);
  screen.Set(80 + 1, 'b', 0x07);
  screen.Set(80 + 2, 'c', 0x07);
  screen.Set(80 + 10, 'q', 0x07);
  Render(renderer, screen);
  // Two changed cells with an unchanged one between that the pen draws right.
  screen.Set(80 + 0, 'x', 0x07);
  screen.Set(80 + 2, 'z', 0x07);
  EXPECT_EQ(Render(renderer, screen), "\x1b[?2026h\x1b[2Hxbz\x1b[?2026l");
  // A gap in another colour is stepped over.
  screen.Set(80 + 1, 'b', 0x04);
  Render(renderer, screen);
  screen.Set(80 + 0, 'a', 0x07);
  screen.Set(80 + 2, 'c', 0x07);
  EXPECT_EQ(Render(renderer, screen), "\x1b[?2026h\r\x1b[38;2;170;170;170ma\x1b[Cc\x1b[?2026l");
}

TEST(ScreenRenderer, CursorBlinkAndLeave) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  Screen screen;
  Render(renderer, screen);
  screen.Set(0, 'A', 0x84);  // blinking red
  EXPECT_EQ(Render(renderer, screen), "\x1b[H\x1b[38;2;170;0;0;5mA");
  screen.cursorCell = 11 * 80;
  screen.cursorVisible = true;
  EXPECT_EQ(Render(renderer, screen), "\x1b[12H\x1b[?25h");
  std::string out;
  renderer.Leave(screen.Frame(), out);
  EXPECT_EQ(out, "\x1b[0m");  // the cursor is where it belongs, visible already
  out.clear();
  renderer.Suspend(out);
  EXPECT_EQ(out, "\x1b[0m\x1b[?25h\x1b[25H\r\n");
}

TEST(ScreenRenderer, ColourModesSpellColoursTheirWay) {
  struct Row {
    ColourMode mode;
    std::uint8_t attribute;
    const char* sgr;
  } rows[] = {
      {ColourMode::kTrueColour, 0x4F, "\x1b[38;2;255;255;255;48;2;170;0;0m"},
      {ColourMode::kPalette256, 0x4F, "\x1b[38;5;231;48;5;124m"},
      {ColourMode::kPalette256, 0x08, "\x1b[38;5;240;48;5;16m"},
      {ColourMode::kStandard16, 0x4F, "\x1b[97;41m"},
      {ColourMode::kStandard16, 0x19, "\x1b[94;44m"},
  };
  for (const Row& row : rows) {
    ScreenRenderer renderer(text_render::RenderOptionsFor(row.mode));
    Screen screen;
    screen.Fill('#', row.attribute);
    const std::string out = Render(renderer, screen);
    EXPECT_NE(out.find(row.sgr), std::string::npos) << static_cast<int>(row.mode) << " " << int{row.attribute};
    // Without REP (the Linux console) every cell is spelt out.
    EXPECT_EQ(out.find("\x1b[79b") == std::string::npos, row.mode == ColourMode::kStandard16);
  }
}

TEST(ScreenRenderer, LinuxConsoleGetsBrightnessAsBoldAndDarkBackgrounds) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kStandard16, /*repeat=*/false, /*brightByBold=*/true});
  Screen screen;
  screen.Fill('#', 0x0C);  // bright red
  EXPECT_NE(Render(renderer, screen).find("\x1b[1;31;40m"), std::string::npos);
  screen.Fill('#', 0x74);  // red on light grey
  const std::string dark = Render(renderer, screen);
  EXPECT_NE(dark.find("22;31;47m"), std::string::npos) << dark.substr(0, 40);
  EXPECT_EQ(dark.find("10"), std::string::npos);  // no 100-107 backgrounds
  EXPECT_EQ(dark.find(";9"), std::string::npos);  // nor 90-97 foregrounds
}

TEST(ScreenRenderer, APaletteLevelIsWrappedEvenForOneCell) {
  ScreenRenderer renderer(text_render::RenderOptionsFor(ColourMode::kTrueColour));
  Screen screen;
  screen.Fill(' ', 0x00);
  screen.Set(5, 'x', 0x0C);
  Render(renderer, screen);
  screen.dac.SetEntry(0x3C, model::Rgb6{30, 0, 0});  // only the light red cell shows the change
  const std::string level = Render(renderer, screen);
  EXPECT_EQ(level.rfind("\x1b[?2026h", 0), 0u) << level;
  EXPECT_NE(level.find("\x1b[?2026l"), std::string::npos);
}

// Random screens, palettes and cursors, each rendered on what the previous
// left: a terminal that took the bytes shows each one exactly, and a renderer
// told which rows changed writes the very same bytes.
TEST(ScreenRenderer, EveryUpdateLeavesTheTerminalShowingTheScreen) {
  for (bool repeat : {true, false}) {
    ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, repeat});
    ScreenRenderer hinted(RenderOptions{ColourMode::kTrueColour, repeat});
    terminal_test::TerminalModel terminal(80, 25);
    std::mt19937 random(repeat ? 7 : 11);
    Screen screen;
    for (int step = 0; step < 300; ++step) {
      std::uint32_t rows = 0;
      auto store = [&](int cell, std::uint8_t glyph, std::uint8_t attribute) {
        screen.Set(cell, glyph, attribute);
        rows |= 1u << (cell / 80);
      };
      const int kind = static_cast<int>(random() % 6);
      if (kind == 0) {
        for (int i = 0; i < 64; ++i) {
          const model::Rgb6 entry = screen.dac.Entry(i);
          screen.dac.SetEntry(i, model::Rgb6{static_cast<std::uint8_t>(entry.red * 3 / 4),
                                             static_cast<std::uint8_t>(entry.green * 3 / 4),
                                             static_cast<std::uint8_t>(entry.blue * 3 / 4)});
        }
      } else if (kind == 1) {
        screen.dac.LoadTextModePalette();
      } else if (kind == 2) {
        // A block of equal cells, as the screens and clears make.
        const int start = static_cast<int>(random() % 2000);
        const int length = static_cast<int>(random() % 300);
        const std::uint8_t glyph = static_cast<std::uint8_t>(random() % 4 == 0 ? 0x20 : random() % 256);
        const std::uint8_t attribute = static_cast<std::uint8_t>(random() % 256);
        for (int i = start; i < std::min(2000, start + length); ++i) store(i, glyph, attribute);
      } else if (kind == 3) {
        screen.cursorVisible = !screen.cursorVisible;
        screen.cursorCell = static_cast<int>(random() % 2000);
      } else if (kind == 4) {
        renderer.Invalidate();
        hinted.Invalidate();
      } else {
        for (int i = 0; i < 5; ++i) {
          store(static_cast<int>(random() % 2000), static_cast<std::uint8_t>(random() % 256),
                static_cast<std::uint8_t>(random() % 256));
        }
      }
      const std::string bytes = Render(renderer, screen);
      ScreenFrame frame = screen.Frame();
      frame.changedRows = rows;
      std::string hintedBytes;
      hinted.Render(frame, hintedBytes);
      ASSERT_EQ(hintedBytes, bytes) << "step " << step;
      terminal.Feed(bytes);
      ExpectShows(terminal, screen, "step " + std::to_string(step));
      if (HasFatalFailure()) return;
    }
  }
}

// A terminal of 24 rows shows rows 1-24 of the screen: nothing is drawn on
// row 25 or moved there, which on a real terminal would land on row 24.
TEST(ScreenRenderer, TwentyFourRowsShowAllButTheLowest) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  renderer.ShowRows(24);
  terminal_test::TerminalModel terminal(80, 24);
  Screen screen;
  for (int column = 0; column < 80; ++column) {
    screen.Set(23 * 80 + column, 0xB0, 0x47);  // row 24: shade, grey on red
    screen.Set(24 * 80 + column, 0xAD, 0x04);  // row 25: drips, red on black
  }
  terminal.Feed(Render(renderer, screen));
  ExpectShows(terminal, screen, "first frame", 24);
  screen.Set(24 * 80 + 3, 0xF9, 0x08);
  EXPECT_EQ(Render(renderer, screen), "") << "a change on row 25 alone";
  screen.Set(22 * 80 + 3, 0xF9, 0x08);
  screen.cursorVisible = true;
  screen.cursorCell = 24 * 80 + 5;  // on row 25: not shown
  terminal.Feed(Render(renderer, screen));
  ExpectShows(terminal, screen, "cursor on row 25", 24);
  screen.cursorCell = 11 * 80;  // column 1, row 12, as the intro leaves it
  terminal.Feed(Render(renderer, screen));
  ExpectShows(terminal, screen, "cursor on row 12", 24);
  // Back to 25 rows: a repaint of all of them.
  renderer.ShowRows(25);
  terminal_test::TerminalModel tall(80, 25);
  tall.Feed(Render(renderer, screen));
  ExpectShows(tall, screen, "25 rows again");
}

TEST(ScreenRenderer, AllGlyphsOfTheCodePage) {
  ScreenRenderer renderer(RenderOptions{ColourMode::kTrueColour, true});
  terminal_test::TerminalModel terminal(80, 25);
  Screen screen;
  for (int code = 0; code < 256; ++code) screen.Set(code, static_cast<std::uint8_t>(code), 0x1E);
  terminal.Feed(Render(renderer, screen));
  ExpectShows(terminal, screen, "code page");
  EXPECT_EQ(terminal.At(0, 1).glyph, U'☺');
  EXPECT_EQ(terminal.At(1, 0x7F - 80).glyph, U'⌂');
}

}  // namespace
