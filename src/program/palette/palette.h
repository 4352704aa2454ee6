// Saving VGA colour table entries 0 to 63 and fading them out and in.
#pragma once

#include <cstdint>

#include "pc/hardware.h"

// The entries a fade goes over: all that text mode shows.
constexpr int kPaletteEntries = pc::kTextModeDacEntries;
// Levels from 0 to the DAC's full level.
constexpr std::uint8_t kFullLevel = pc::kDacFullLevel;

struct DacEntry {
  std::uint8_t red, green, blue;
};

// DAC entries 0 to 63 as the last FadeOut found them.
extern DacEntry SavedPalette[kPaletteEntries];

void ReadDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Writes entries 0 to 63 as SavedPalette scaled by level / 63.
void SetPaletteLevel(std::uint8_t level);
// Saves entries 0 to 63, then steps the level from 63 down to 0, waiting
// `ms` after each level.
void FadeOut(std::uint16_t ms);
// Steps the level from 0 up to 63 over the saved palette, waiting `ms` after
// each level.
void FadeIn(std::uint16_t ms);
