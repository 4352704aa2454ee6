#include "host/vga/card.h"

#include "pc/model/vga_dac.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using vga::Rgb8;

constexpr Rgb8 FromHex(std::uint32_t rgb) {
  return Rgb8{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// A state whose DAC is anything but the default, so that a card that took
// its colours from the DAC would show it.
vga::ScreenState OddDac() {
  vga::ScreenState state;
  for (std::size_t i = 0; i < state.dac.size(); ++i) state.dac[i] = model::Rgb6{13, 29, 51};
  state.cursorStartLine = 0x26;
  return state;
}

// The EGA's palette registers as its BIOS loads them for modes 2 and 3
// (IBM EGA Technical Reference), and what the Enhanced Color Display shows
// for each: bits 2, 1, 0 give red, green, blue at 0xAA, bits 5, 4, 3 add
// 0x55 to the same.
struct EgaColour {
  std::uint8_t paletteRegister;
  std::uint32_t rgb;
};
constexpr std::array<EgaColour, 16> kEgaDefault = {{
    {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x03, 0x00AAAA},
    {0x04, 0xAA0000}, {0x05, 0xAA00AA}, {0x14, 0xAA5500}, {0x07, 0xAAAAAA},
    {0x38, 0x555555}, {0x39, 0x5555FF}, {0x3A, 0x55FF55}, {0x3B, 0x55FFFF},
    {0x3C, 0xFF5555}, {0x3D, 0xFF55FF}, {0x3E, 0xFFFF55}, {0x3F, 0xFFFFFF},
}};

// The IBM Color Display's picture of the 16 RGBI colours: dark yellow
// (colour 6) shows as brown, its green halved.
constexpr std::array<std::uint32_t, 16> kRgbi = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

TEST(EgaColours, DefaultPaletteRegistersWhateverTheDacHolds) {
  const vga::AttributeLooks looks = vga::kEgaCard.looks(OddDac());
  for (int colour = 0; colour < 16; ++colour) {
    const EgaColour& expected = kEgaDefault[static_cast<std::size_t>(colour)];
    EXPECT_EQ(vga::EgaPaletteColour(expected.paletteRegister), FromHex(expected.rgb)) << "register " << colour;
    EXPECT_EQ(looks[static_cast<std::size_t>(colour)].foreground, FromHex(expected.rgb)) << "colour " << colour;
    // Background: three bits, bit 7 blinks.
    const vga::CellLook& behind = looks[static_cast<std::size_t>(colour << 4)];
    EXPECT_EQ(behind.background, FromHex(kEgaDefault[static_cast<std::size_t>(colour & 7)].rgb)) << "colour " << colour;
    EXPECT_EQ(behind.blink, colour >= 8) << "colour " << colour;
  }
}

TEST(CgaColours, SixteenRgbiColoursWithBrown) {
  const vga::AttributeLooks looks = vga::kCgaCard.looks(OddDac());
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(vga::RgbiColour(colour), FromHex(kRgbi[static_cast<std::size_t>(colour)])) << "colour " << colour;
    EXPECT_EQ(looks[static_cast<std::size_t>(0x70 | colour)].foreground, FromHex(kRgbi[static_cast<std::size_t>(colour)]));
    EXPECT_EQ(looks[static_cast<std::size_t>(0x70 | colour)].background, FromHex(0xAAAAAA));
  }
}

// DOSBox's monochrome green, 6-bit levels 0x26 and 0x3F widened.
constexpr std::uint32_t kNormal = 0x009A00;
constexpr std::uint32_t kIntense = 0x00FF00;

// The MDA's attribute rules (IBM Monochrome Display and Printer Adapter):
// foreground and background 0 show nothing, 0x70 is reverse video, bit 3 is
// intensity, foreground 1 underlines, bit 7 blinks. The combinations IBM's
// table leaves out (0x17, 0x71, 0x11) show as normal text on black here.
struct MonoCase {
  std::uint8_t attribute;
  std::uint32_t foreground;
  std::uint32_t background;
  bool underline;
  bool blink;
};
constexpr MonoCase kMonoCases[] = {
    {0x00, 0, 0, false, false},       {0x08, 0, 0, false, false},        {0x80, 0, 0, false, true},
    {0x88, 0, 0, false, true},        {0x07, kNormal, 0, false, false},  {0x0F, kIntense, 0, false, false},
    {0x01, kNormal, 0, true, false},  {0x09, kIntense, 0, true, false},  {0x81, kNormal, 0, true, true},
    {0x70, 0, kNormal, false, false}, {0xF0, 0, kNormal, false, true},   {0x87, kNormal, 0, false, true},
    {0x04, kNormal, 0, false, false}, {0x0C, kIntense, 0, false, false}, {0x17, kNormal, 0, false, false},
    {0x71, kNormal, 0, true, false},  {0x02, kNormal, 0, false, false},  {0x11, kNormal, 0, true, false},
};

TEST(MonochromeAttributes, DecodedAsTheMdaDecodesThem) {
  const vga::AttributeLooks looks = vga::kMonochromeCard.looks(OddDac());
  for (const MonoCase& c : kMonoCases) {
    const vga::CellLook& look = looks[c.attribute];
    EXPECT_EQ(look.foreground, FromHex(c.foreground)) << std::hex << int{c.attribute};
    EXPECT_EQ(look.background, FromHex(c.background)) << std::hex << int{c.attribute};
    EXPECT_EQ(look.underline, c.underline) << std::hex << int{c.attribute};
    EXPECT_EQ(look.blink, c.blink) << std::hex << int{c.attribute};
  }
}

void SetCell(vga::ScreenState& state, int column0, int row0, std::uint8_t character, std::uint8_t attribute) {
  const auto at = static_cast<std::size_t>((row0 * 80 + column0) * 2);
  state.cells[at] = character;
  state.cells[at + 1] = attribute;
}

// Every pixel of a cell's rectangle is `colour`.
bool CellIs(const vga::Frame& frame, const vga::Card& card, int column0, int row0, Rgb8 colour) {
  for (int y = 0; y < card.cellHeightPx; ++y) {
    for (int x = 0; x < card.cellWidthPx; ++x) {
      if (!(frame.At(column0 * card.cellWidthPx + x, row0 * card.cellHeightPx + y) == colour)) return false;
    }
  }
  return true;
}

struct CardCase {
  const char* name;
  model::Adapter adapter;
  int widthPx;
  int heightPx;
  int cellWidthPx;
  int cellHeightPx;
};
constexpr CardCase kCards[] = {
    {"VGA", model::Adapter::kVga, 720, 400, 9, 16},      {"EGA", model::Adapter::kEga, 640, 350, 8, 14},
    {"CGA", model::Adapter::kCga, 640, 200, 8, 8},        {"MDA", model::Adapter::kMda, 720, 350, 9, 14},
    {"Hercules", model::Adapter::kHercules, 720, 350, 9, 14},
};

// A full block (0xDB) fills its whole cell, the ninth column included, in
// its foreground colour; a space is all background.
TEST(CardPictures, SizesAndFullBlocks) {
  for (const CardCase& c : kCards) {
    const vga::Card* card = &vga::CardFor(c.adapter);
    vga::ScreenState state = OddDac();
    for (std::size_t i = 0; i < state.dac.size(); ++i) state.dac[i] = model::TextModePaletteEntry(static_cast<int>(i % 64));
    SetCell(state, 79, 24, 0xDB, 0x0F);
    SetCell(state, 40, 12, 0xDB, 0x07);
    vga::Frame frame;
    vga::Rasterise(*card, state, 0, frame);
    ASSERT_EQ(frame.widthPx, c.widthPx) << c.name;
    ASSERT_EQ(frame.heightPx, c.heightPx) << c.name;
    ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(c.widthPx * c.heightPx)) << c.name;
    EXPECT_EQ(card->cellWidthPx, c.cellWidthPx) << c.name;
    EXPECT_EQ(card->cellHeightPx, c.cellHeightPx) << c.name;
    const vga::AttributeLooks looks = card->looks(state);
    EXPECT_TRUE(CellIs(frame, *card, 79, 24, looks[0x0F].foreground)) << c.name;
    EXPECT_TRUE(CellIs(frame, *card, 40, 12, looks[0x07].foreground)) << c.name;
    EXPECT_TRUE(CellIs(frame, *card, 39, 12, Rgb8{})) << c.name;
  }
}

// Attributes 0x00, 0x08, 0x80 and 0x88 show nothing of a full block; an
// underlined space (attribute 0x01) has its line 13 lit across all nine dots
// and nothing else; reverse video lights the background.
TEST(CardPictures, MonochromeUnderlineAndNothingShown) {
  const vga::Card& card = vga::kMonochromeCard;
  vga::ScreenState state = OddDac();
  const std::uint8_t hidden[] = {0x00, 0x08, 0x80, 0x88};
  for (int i = 0; i < 4; ++i) SetCell(state, i, 0, 0xDB, hidden[i]);
  SetCell(state, 10, 1, ' ', 0x01);
  SetCell(state, 11, 1, ' ', 0x01);
  SetCell(state, 20, 2, ' ', 0x70);
  vga::Frame frame;
  vga::Rasterise(card, state, 0, frame);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(CellIs(frame, card, i, 0, Rgb8{})) << std::hex << int{hidden[i]};
  for (int y = 0; y < 14; ++y) {
    for (int x = 90; x < 108; ++x) {
      EXPECT_EQ(frame.At(x, 14 + y), y == 13 ? FromHex(kNormal) : Rgb8{}) << x << "," << y;
    }
  }
  EXPECT_TRUE(CellIs(frame, card, 20, 2, FromHex(kNormal)));
}

// The CGA's and the MDA's BIOS put the shape into the 6845 as given: 06/07
// lights lines 6-7 of the CGA's 8-line cell, 0B/0C lines 11-12 of the MDA's
// 14-line cell, in the first half of the cursor's blink.
TEST(CardPictures, CursorLinesAsGivenOnTheCgaAndMda) {
  struct Case {
    const vga::Card* card;
    std::uint8_t start, end;
    int first, last;
  };
  const Case cases[] = {{&vga::kCgaCard, 0x06, 0x07, 6, 7}, {&vga::kMonochromeCard, 0x0B, 0x0C, 11, 12},
                        {&vga::kMonochromeCard, 0x05, 0x06, 5, 6}};
  for (const Case& c : cases) {
    vga::ScreenState state = OddDac();
    SetCell(state, 3, 2, ' ', 0x07);
    state.cursorCell = 2 * 80 + 3;
    state.cursorStartLine = c.start;
    state.cursorEndLine = c.end;
    vga::Frame frame;
    vga::Rasterise(*c.card, state, 0, frame);
    const Rgb8 lit = c.card->looks(state)[0x07].foreground;
    for (int y = 0; y < c.card->cellHeightPx; ++y) {
      const bool on = y >= c.first && y <= c.last;
      EXPECT_EQ(frame.At(3 * c.card->cellWidthPx + 2, 2 * c.card->cellHeightPx + y), on ? lit : Rgb8{})
          << int{c.start} << " line " << y;
    }
    vga::Rasterise(*c.card, state, 8, frame);  // the blink's second half
    EXPECT_TRUE(CellIs(frame, *c.card, 3, 2, Rgb8{}));
  }
}

}  // namespace
