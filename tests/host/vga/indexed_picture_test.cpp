// The indexed picture against the rasteriser's (the recorder's) picture of
// the same screens: after every step of a sequence of screens, each pixel's
// slot looked up in the colour table is the rasteriser's colour, every pixel
// that changed lies in its row's rectangle, and a step that changes only
// colours changes no slot.
#include "host/vga/indexed_picture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/vga/card.h"
#include "host/vga/rasteriser.h"

namespace {

using vga::ScreenState;

ScreenState Screen() {
  ScreenState state;
  for (int i = 0; i < model::VgaDac::kEntryCount; ++i) state.dac[static_cast<std::size_t>(i)] = model::TextModePaletteEntry(i % 64);
  for (int cell = 0; cell < pc::kCellCount; ++cell) {
    state.cells[static_cast<std::size_t>(cell) * 2] = static_cast<std::uint8_t>("korvex "[cell % 7]);
    state.cells[static_cast<std::size_t>(cell) * 2 + 1] = 0x07;
  }
  state.cursorCell = 11 * 80;
  return state;
}

void SetCell(ScreenState& state, int column0, int row0, std::uint8_t character, std::uint8_t attribute) {
  const auto at = static_cast<std::size_t>((row0 * 80 + column0) * 2);
  state.cells[at] = character;
  state.cells[at + 1] = attribute;
}

struct Step {
  std::string what;
  std::function<void(ScreenState&)> change;
  std::int64_t frameNumber;
  bool onlyColours;  // the step changes colours and no pixel
};

// Frames 0-7 show the cursor, 8-15 do not; 0-15 show blinking characters'
// foregrounds, 16-31 do not.
const std::vector<Step> kSteps = {
    {"first picture", [](ScreenState&) {}, 0, false},
    {"one character", [](ScreenState& s) { SetCell(s, 40, 3, 0xDB, 0x0C); }, 1, false},
    {"a line-drawing character's ninth dot", [](ScreenState& s) { SetCell(s, 79, 24, 0xC4, 0x4E); }, 2, false},
    {"a fade step: colour 7 darker", [](ScreenState& s) { s.dac[7] = model::Rgb6{20, 20, 20}; }, 3, true},
    {"the white flash: every entry white", [](ScreenState& s) { for (auto& entry : s.dac) entry = model::Rgb6{63, 63, 63}; }, 4,
     true},
    {"colours back", [](ScreenState& s) { s = Screen(); SetCell(s, 40, 3, 0xDB, 0x0C); SetCell(s, 79, 24, 0xC4, 0x4E); }, 5,
     true},
    {"the cursor off", [](ScreenState&) {}, 8, false},
    {"the cursor on, moved", [](ScreenState& s) { s.cursorCell = 5 * 80 + 17; }, 16, false},
    {"the cursor's shape", [](ScreenState& s) { s.cursorStartLine = 0x00; }, 17, false},
    {"the cursor hidden", [](ScreenState& s) { s.cursorStartLine = 0x26; }, 18, false},
    {"a blinking character, shown", [](ScreenState& s) { SetCell(s, 2, 2, 'K', 0x8F); }, 32, false},
    {"a blinking character, its off phase", [](ScreenState&) {}, 48, false},
    {"rows far apart", [](ScreenState& s) { SetCell(s, 0, 0, 0xB0, 0x1F); SetCell(s, 70, 20, 0xB2, 0x70); }, 49, false},
    // Blanks become an underscore (its bottom lines) and, further right, an
    // upper half block (its top lines): the row's rectangle reaches up to
    // the later cell's first line.
    {"a later cell of the row changed higher up", [](ScreenState& s) { SetCell(s, 2, 6, '_', 0x07); SetCell(s, 9, 6, 0xDF, 0x07); },
     50, false},
    {"nothing", [](ScreenState&) {}, 51, true},
};

void ExpectAsRasterised(const vga::Card& card, const std::string& cardName) {
  vga::IndexedPicture picture(card);
  ScreenState state = Screen();
  vga::Frame before;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(cardName + ": " + step.what);
    step.change(state);
    const vga::PictureChange change = picture.Update(state, step.frameNumber);
    vga::Frame expected;
    vga::Rasterise(card, state, step.frameNumber, expected);
    ASSERT_EQ(picture.WidthPx(), expected.widthPx);
    ASSERT_EQ(picture.HeightPx(), expected.heightPx);
    int wrong = 0;
    int outside = 0;
    for (int y = 0; y < expected.heightPx; ++y) {
      const vga::PixelRect& rect = change.rows[static_cast<std::size_t>(y / card.cellHeightPx)];
      for (int x = 0; x < expected.widthPx; ++x) {
        const std::uint16_t slot = picture.Slots()[static_cast<std::size_t>(y * expected.widthPx + x)];
        if (picture.Colours()[slot] != expected.At(x, y)) ++wrong;
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        const bool slotChanged = !before.pixels.empty() && picture.Colours()[slot] != before.At(x, y) &&
                                 !change.colours;
        if (slotChanged && !inside) ++outside;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels not the rasteriser's colour";
    EXPECT_EQ(outside, 0) << "changed pixels outside their row's rectangle";
    if (step.onlyColours) {
      EXPECT_FALSE(change.Pixels()) << "a change of colours alone redrew pixels";
    } else {
      EXPECT_TRUE(change.Pixels());
    }
    before = expected;
  }
}

TEST(IndexedPicture, LooksUpToTheRasterisersPictureOnEveryCard) {
  ExpectAsRasterised(vga::kVgaCard, "VGA");
  ExpectAsRasterised(vga::kEgaCard, "EGA");
  ExpectAsRasterised(vga::kCgaCard, "CGA");
  ExpectAsRasterised(vga::kMonochromeCard, "monochrome");
}

// The cursor's turn redraws its two scan lines (13 and 14 of the cell, its
// eight dots: the ninth stays background) and nothing else: what the page
// uploads at the final screen.
TEST(IndexedPicture, TheCursorsTurnChangesItsScanLinesAlone) {
  vga::IndexedPicture picture;
  const ScreenState state = Screen();
  picture.Update(state, 0);
  const vga::PictureChange change = picture.Update(state, 8);
  EXPECT_FALSE(change.colours);
  for (int row = 0; row < pc::kRows; ++row) {
    const vga::PixelRect expected = row == 11 ? vga::PixelRect{0, 11 * 16 + 13, 8, 11 * 16 + 15} : vga::PixelRect{};
    EXPECT_EQ(change.rows[static_cast<std::size_t>(row)], expected) << "row " << row;
  }
}

}  // namespace
