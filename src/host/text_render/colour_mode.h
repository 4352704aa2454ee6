// How many colours the terminal shows, decided from the environment alone
// (the intro never asks the terminal, whose answer would arrive as a key),
// and how a colour of the modelled DAC is told to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/vga/colours.h"

namespace text_render {

using vga::Rgb8;

enum class ColourMode {
  kTrueColour,  // SGR 38;2;r;g;b
  kPalette256,  // SGR 38;5;n, n from the 6x6x6 cube and the grey ramp
  kStandard16,  // SGR 30-37 / 90-97, the 16 standard colours
};

// A colour as the terminal is told it: 0xRRGGBB in true colour, the palette
// index otherwise.
using TermColour = std::uint32_t;
// Stands for the terminal's own default colour, which equals no real colour.
constexpr TermColour kTerminalDefault = 0xFFFFFFFFu;

TermColour MapColour(ColourMode mode, Rgb8 colour);

// Nearest entry of xterm's 256-colour palette, from 16 up (entries 0-15 are
// themed by the terminal and cannot be relied on).
int Nearest256(Rgb8 colour);
// Nearest of the 16 standard colours, in ANSI order (1 red, 4 blue, 8 grey).
int Nearest16(Rgb8 colour);

}  // namespace text_render
