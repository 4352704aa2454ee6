// A few glyphs of each card's character ROM, written out by hand as the
// cards' ROM listings give them, against what each card draws: the font
// table and the ninth-column rule together. The glyphs are the ones the
// intro leans on: the logo's hyphen and underscore, the drips' broken bar
// and bullet, and a line-drawing character, whose ninth dot the VGA and the
// MDA repeat from the eighth; on the VGA also the credits' 'x', one of the
// glyphs where DOSBox's 8x16 is not IBM's.
//
// Sources: the VGA's 8x16 as IBM's VGA ROM has it (listed as the Linux
// console's lib/fonts/font_8x16.c); the EGA's 8x14 from the IBM EGA BIOS;
// the CGA's 8x8 from IBM's CGA character ROM (5788005), the same shapes as
// the PC BIOS's graphics font for these codes; the MDA's 8x14 from the same
// ROM's MDA half, with the ninth column by the MDA's rule (0xC0-0xDF repeat
// the eighth dot, the rest leave it blank).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/vga/card.h"
#include "host/vga/rasteriser.h"
#include "pc/model/vga_dac.h"

namespace {

struct RomGlyph {
  const char* name;
  std::uint8_t character;
  std::vector<std::string> rows;  // '#' lit, '.' dark, the cell's full width
};

struct CardGlyphs {
  const char* card;
  const vga::Card* look;
  std::vector<RomGlyph> glyphs;
};

// A blank screen but for `character` in the top-left cell, white (or
// normal monochrome) on black, the cursor off.
vga::ScreenState OneCharacter(std::uint8_t character) {
  vga::ScreenState state;
  for (std::size_t cell = 0; cell < state.cells.size() / 2; ++cell) {
    state.cells[cell * 2] = ' ';
    state.cells[cell * 2 + 1] = 0x07;
  }
  state.cells[0] = character;
  state.cursorCell = 1999;
  state.cursorStartLine = 0x20;  // bit 5: no cursor
  model::VgaDac dac;
  dac.LoadTextModePalette();
  state.dac = dac.Entries();
  return state;
}

std::vector<std::string> Drawn(const vga::Card& card, std::uint8_t character) {
  vga::Frame frame;
  vga::Rasterise(card, OneCharacter(character), 0, frame);
  const vga::Rgb8 background = frame.At(card.cellWidthPx, 0);  // the next cell: a space
  std::vector<std::string> rows;
  for (int y = 0; y < card.cellHeightPx; ++y) {
    std::string row;
    for (int x = 0; x < card.cellWidthPx; ++x) row += frame.At(x, y) == background ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

const std::vector<CardGlyphs>& Listings() {
  static const std::vector<CardGlyphs> listings = {
      {"VGA", &vga::kVgaCard,
       {
           {"hyphen", 0x2D, {".........", ".........", ".........", ".........", ".........", ".........",
                             ".........", "#######..", ".........", ".........", ".........", ".........",
                             ".........", ".........", ".........", "........."}},
           {"underscore", 0x5F, {".........", ".........", ".........", ".........", ".........", ".........",
                                 ".........", ".........", ".........", ".........", ".........", ".........",
                                 ".........", "########.", ".........", "........."}},
           {"broken bar", 0x7C, {".........", ".........", "...##....", "...##....", "...##....", "...##....",
                                 ".........", "...##....", "...##....", "...##....", "...##....", "...##....",
                                 ".........", ".........", ".........", "........."}},
           {"bullet", 0xF9, {".........", ".........", ".........", ".........", ".........", ".........",
                             ".........", "...##....", "...##....", ".........", ".........", ".........",
                             ".........", ".........", ".........", "........."}},
           {"horizontal line", 0xC4, {".........", ".........", ".........", ".........", ".........", ".........",
                                      ".........", "#########", ".........", ".........", ".........", ".........",
                                      ".........", ".........", ".........", "........."}},
           // One of the glyphs where DOSBox's 8x16 (and console-data's) is
           // not IBM's: theirs is C3 66 3C 18 3C 66 C3, the arms to the
           // cell's edges.
           {"x", 'x', {".........", ".........", ".........", ".........", ".........", "##...##..",
                       ".##.##...", "..###....", "..###....", "..###....", ".##.##...", "##...##..",
                       ".........", ".........", ".........", "........."}},
       }},
      {"EGA", &vga::kEgaCard,
       {
           {"hyphen", 0x2D, {"........", "........", "........", "........", "........", "........", "#######.",
                             "........", "........", "........", "........", "........", "........", "........"}},
           {"underscore", 0x5F, {"........", "........", "........", "........", "........", "........", "........",
                                 "........", "........", "........", "........", "........", "########", "........"}},
           {"broken bar", 0x7C, {"........", "........", "...##...", "...##...", "...##...", "...##...", "........",
                                 "...##...", "...##...", "...##...", "...##...", "........", "........", "........"}},
           {"bullet", 0xF9, {"........", "........", "........", "........", "........", "........", "...##...",
                             "...##...", "........", "........", "........", "........", "........", "........"}},
           {"horizontal line", 0xC4, {"........", "........", "........", "........", "........", "........",
                                      "........", "########", "........", "........", "........", "........",
                                      "........", "........"}},
       }},
      {"CGA", &vga::kCgaCard,
       {
           {"hyphen", 0x2D, {"........", "........", "........", "######..", "........", "........", "........", "........"}},
           {"underscore", 0x5F, {"........", "........", "........", "........", "........", "........", "........", "########"}},
           {"broken bar", 0x7C, {"...##...", "...##...", "...##...", "........", "...##...", "...##...", "...##...", "........"}},
           {"bullet", 0xF9, {"........", "........", "........", "...##...", "...##...", "........", "........", "........"}},
           {"horizontal line", 0xC4, {"........", "........", "........", "........", "########", "........", "........", "........"}},
       }},
      {"MDA", &vga::kMonochromeCard,
       {
           {"underscore", 0x5F, {".........", ".........", ".........", ".........", ".........", ".........", ".........",
                                 ".........", ".........", ".........", ".........", ".........", "########.", "........."}},
           {"broken bar", 0x7C, {".........", ".........", "...##....", "...##....", "...##....", "...##....", ".........",
                                 "...##....", "...##....", "...##....", "...##....", ".........", ".........", "........."}},
           {"bullet", 0xF9, {".........", ".........", ".........", ".........", ".........", ".........", "...##....",
                             "...##....", ".........", ".........", ".........", ".........", ".........", "........."}},
           {"horizontal line", 0xC4, {".........", ".........", ".........", ".........", ".........", ".........",
                                      ".........", "#########", ".........", ".........", ".........", ".........",
                                      ".........", "........."}},
       }},
  };
  return listings;
}

TEST(RomGlyphs, EachCardDrawsTheGlyphsOfItsRomListing) {
  for (const CardGlyphs& card : Listings()) {
    for (const RomGlyph& glyph : card.glyphs) {
      ASSERT_EQ(glyph.rows.size(), static_cast<std::size_t>(card.look->cellHeightPx)) << card.card << " " << glyph.name;
      const std::vector<std::string> drawn = Drawn(*card.look, glyph.character);
      for (std::size_t row = 0; row < drawn.size(); ++row) {
        EXPECT_EQ(drawn[row], glyph.rows[row]) << card.card << " " << glyph.name << ", row " << row;
      }
    }
  }
}

}  // namespace
