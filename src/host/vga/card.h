// What each display card makes of the same 80x25 text: its cell size, its
// font, how an attribute byte becomes colours, and how the BIOS puts the
// cursor shape into its CRT controller. The rasteriser draws every card from
// one of these.
#pragma once

#include <array>
#include <cstdint>

#include "pc/model/adapter.h"
#include "host/vga/colours.h"
#include "host/vga/cursor_lines.h"
#include "host/vga/font.h"
#include "host/vga/rasteriser.h"

namespace vga {

// How one attribute byte shows.
struct CellLook {
  Rgb8 foreground;
  Rgb8 background;
  bool blink = false;      // bit 7: the foreground shows only in the blink's on phase
  bool underline = false;  // the card's underline line in the foreground colour
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
using AttributeLooks = std::array<CellLook, 256>;

struct Card {
  int cellWidthPx;   // 9: the ninth column as the VGA and MDA draw it
  int cellHeightPx;
  Font font;
  AttributeLooks (*looks)(const ScreenState& state);
  CursorScanLines (*cursorLines)(std::uint8_t startLine, std::uint8_t endLine, int cellLines);
  int underlineLine;  // -1: the card draws no underline in this mode

  int FrameWidthPx() const { return pc::kColumns * cellWidthPx; }
  int FrameHeightPx() const { return pc::kRows * cellHeightPx; }
};

// 720x400, 9x16 cells, colours from the DAC as it stands.
extern const Card kVgaCard;
// 640x350, 8x14 cells, the 16 colours of the default palette registers.
extern const Card kEgaCard;
// 640x200, 8x8 cells, the 16 RGBI colours.
extern const Card kCgaCard;
// 720x350, 9x14 cells, the monochrome attributes in green (MDA and Hercules).
extern const Card kMonochromeCard;

// The picture each adapter draws: the MDA and the Hercules card alike.
const Card& CardFor(model::Adapter adapter);

// The mappings themselves, for tests.
// The EGA's colour from a 6-bit palette register value: bits 0-2 blue,
// green and red at two thirds, bits 3-5 the same at one third.
Rgb8 EgaPaletteColour(std::uint8_t registerValue);
// The monochrome monitor's phosphor, normal and intense.
extern const Rgb8 kMonochromeNormal;
extern const Rgb8 kMonochromeIntense;

}  // namespace vga
