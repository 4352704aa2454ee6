#include "host/vga/card.h"

namespace vga {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kMonochromeUnderlineLine = 13;

AttributeLooks FromSixteen(const std::array<Rgb8, 16>& colours) {
  AttributeLooks looks{};
  for (int attribute = 0; attribute < 256; ++attribute) {
    looks[static_cast<std::size_t>(attribute)] =
        CellLook{colours[static_cast<std::size_t>(attribute & 0x0F)], colours[static_cast<std::size_t>((attribute >> 4) & 0x07)],
                 (attribute & kBlinkBit) != 0, false};
  }
  return looks;
}

// Blink is on after a mode set on every card, so bit 7 blinks and the
// background has three bits.
AttributeLooks VgaLooks(const ScreenState& state) {
  std::array<Rgb8, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) colours[static_cast<std::size_t>(colour)] = TextColourRgb(state.dac, colour);
  return FromSixteen(colours);
}

// The EGA's attribute controller has the VGA's mode-3 palette registers but
// no DAC behind them: the registers' 6-bit values drive the monitor, and what
// the program writes to the DAC's ports changes nothing.
AttributeLooks EgaLooks(const ScreenState&) {
  std::array<Rgb8, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) {
    colours[static_cast<std::size_t>(colour)] = EgaPaletteColour(model::kTextColourDacIndex[static_cast<std::size_t>(colour)]);
  }
  return FromSixteen(colours);
}

AttributeLooks CgaLooks(const ScreenState&) {
  std::array<Rgb8, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) colours[static_cast<std::size_t>(colour)] = RgbiColour(colour);
  return FromSixteen(colours);
}

// The MDA's attribute decoding: foreground 0 on background 0 shows nothing,
// foreground 0 on background 7 is reverse video (bit 3 does not lighten the
// black glyph), everything else is the glyph in green on black, intense with
// bit 3, underlined when the foreground is 1.
AttributeLooks MonochromeLooks(const ScreenState&) {
  AttributeLooks looks{};
  constexpr Rgb8 kBlack{};
  for (int attribute = 0; attribute < 256; ++attribute) {
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & kBlinkBit) != 0;
    CellLook& look = looks[static_cast<std::size_t>(attribute)];
    if (foreground == 0 && background == 0) {
      look = CellLook{kBlack, kBlack, blink, false};
    } else if (foreground == 0 && background == 7) {
      look = CellLook{kBlack, kMonochromeNormal, blink, false};
    } else {
      look = CellLook{(attribute & 0x08) != 0 ? kMonochromeIntense : kMonochromeNormal, kBlack, blink, foreground == 1};
    }
  }
  return looks;
}

CursorScanLines NoEmulation(std::uint8_t startLine, std::uint8_t endLine, int cellLines) {
  return DirectCursorLines(startLine, endLine, cellLines);
}

}  // namespace

Rgb8 EgaPaletteColour(std::uint8_t registerValue) {
  const auto level = [registerValue](int primaryBit, int secondaryBit) {
    return static_cast<std::uint8_t>(((registerValue >> primaryBit) & 1) * kTwoThirds +
                                     ((registerValue >> secondaryBit) & 1) * kOneThird);
  };
  return Rgb8{level(2, 5), level(1, 4), level(0, 3)};
}

// The green of DOSBox 0.74's Hercules picture, the third of its three
// monochrome palettes (white, which it starts in, amber, green; Herc_Palette,
// src/hardware/vga_other.cpp): 6-bit DAC levels 0x26 and 0x3F of green
// alone, widened to 8 bits as every DAC level here is. The IBM 5151's P39
// phosphor lies outside the sRGB gamut, so a pure green stands in for it.
constinit const Rgb8 kMonochromeNormal{0, model::ExpandComponent(0x26), 0};
constinit const Rgb8 kMonochromeIntense{0, model::ExpandComponent(0x3F), 0};

constinit const Card kVgaCard{kCellWidthPx, kCellHeightPx, Font{kVgaFont.data(), kCellHeightPx}, VgaLooks,
                              EmulatedCursorLines, -1};
constinit const Card kEgaCard{8, 14, Font{kEgaFont.data(), 14}, EgaLooks, EmulatedCursorLines, -1};
constinit const Card kCgaCard{8, 8, Font{kCgaFont.data(), 8}, CgaLooks, NoEmulation, -1};
constinit const Card kMonochromeCard{9, 14, Font{kMdaFont.data(), 14}, MonochromeLooks, NoEmulation, kMonochromeUnderlineLine};

const Card& CardFor(model::Adapter adapter) {
  switch (adapter) {
    case model::Adapter::kEga:
      return kEgaCard;
    case model::Adapter::kCga:
      return kCgaCard;
    case model::Adapter::kMda:
    case model::Adapter::kHercules:
      return kMonochromeCard;
    case model::Adapter::kVga:
      break;
  }
  return kVgaCard;
}

}  // namespace vga
