// The display adapters a PC of the intro's time could have, as far as the
// intro can tell them apart: where the card's text memory answers, the mode
// the BIOS leaves at power-on, whether the video BIOS answers the font
// information call (interrupt 0x10, AX = 0x1130), the CRT controller's port
// base, whether there is a colour table (DAC) behind ports 0x3C7-0x3C9, and
// whether stores during the display period show snow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/hardware.h"

namespace model {

enum class Adapter { kVga, kEga, kCga, kMda, kHercules };

struct AdapterTraits {
  Adapter adapter;
  std::string_view name;  // as the command line spells it
  bool monochrome;        // an MDA-style card: mode 7, memory at 0xB000
  // The text memory the card decodes at power-on: from `memorySegment`,
  // `memoryBytes` bytes (the 80x25 screen is the first 4000 of them).
  std::uint16_t memorySegment;
  std::uint32_t memoryBytes;
  std::uint8_t powerOnMode;
  bool answersFontInfo;  // an EGA or VGA video BIOS
  std::uint16_t crtcBase;
  bool hasDac;  // on the other cards a read of 0x3C9 finds an empty bus: 0xFF
  bool storesNeedRetrace;
};

// Sizes as the cards decode them: the VGA and EGA in a text mode map a
// 32 KB window; the CGA has 16 KB; the MDA 4 KB; the Hercules card's 64 KB
// show only its first 32 KB page while the second page is switched off in
// its configuration port (0x3BF bit 1), as it is at power-on.
constexpr std::array<AdapterTraits, 5> kAdapterTraits{{
    {Adapter::kVga, "vga", false, pc::kColourTextSegment, 0x8000, pc::kColourTextMode, true, pc::kColourCrtcBase,
     true, false},
    {Adapter::kEga, "ega", false, pc::kColourTextSegment, 0x8000, pc::kColourTextMode, true, pc::kColourCrtcBase,
     false, false},
    {Adapter::kCga, "cga", false, pc::kColourTextSegment, 0x4000, pc::kColourTextMode, false, pc::kColourCrtcBase,
     false, true},
    {Adapter::kMda, "mda", true, pc::kMonoTextSegment, 0x1000, pc::kMonochromeTextMode, false, pc::kMonoCrtcBase,
     false, false},
    {Adapter::kHercules, "hercules", true, pc::kMonoTextSegment, 0x8000, pc::kMonochromeTextMode, false,
     pc::kMonoCrtcBase, false, false},
}};

constexpr const AdapterTraits& TraitsOf(Adapter adapter) {
  return kAdapterTraits[static_cast<std::size_t>(adapter)];
}

// The adapter a command-line name stands for; nothing for an unknown name.
constexpr std::optional<Adapter> AdapterNamed(std::string_view name) {
  for (const AdapterTraits& traits : kAdapterTraits) {
    if (traits.name == name) return traits.adapter;
  }
  return std::nullopt;
}

// "vga|ega|cga|mda|hercules", for usage lines.
constexpr std::string_view kAdapterChoices = "vga|ega|cga|mda|hercules";

// The segment whose first 4000 bytes the card shows in a text mode: an EGA
// or VGA put into mode 7 decodes the monochrome segment instead.
constexpr std::uint16_t DisplayedSegment(Adapter adapter, std::uint8_t videoMode) {
  if (TraitsOf(adapter).monochrome || videoMode == pc::kMonochromeTextMode) return pc::kMonoTextSegment;
  return pc::kColourTextSegment;
}

// The CRT controller base the BIOS keeps at 0040:0063 for a mode.
constexpr std::uint16_t CrtcBaseFor(Adapter adapter, std::uint8_t videoMode) {
  if (TraitsOf(adapter).monochrome || videoMode == pc::kMonochromeTextMode) return pc::kMonoCrtcBase;
  return pc::kColourCrtcBase;
}

}  // namespace model
