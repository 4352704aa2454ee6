// Which scan lines of a text cell the cursor covers. Programs give the video
// BIOS a shape in the 8-line cell of the CGA; the EGA and VGA BIOS's cursor
// emulation (on after a mode set) moves such shapes to the bottom of their
// taller cell before they reach the CRT controller. The CGA's and the
// monochrome cards' BIOS puts the shape into the CRT controller as it is.
#pragma once

#include <cstdint>

namespace vga {

struct CursorScanLines {
  bool shown = false;  // false: the CRT controller draws no cursor
  int first = 0;       // scan lines first..last of the cell
  int last = 0;
  friend bool operator==(const CursorScanLines&, const CursorScanLines&) = default;
};

// `startLine` and `endLine` as given to video BIOS function 1 (bit 5 of the
// start line switches the cursor off), for a cell of `cellLines` scan lines.
CursorScanLines EmulatedCursorLines(std::uint8_t startLine, std::uint8_t endLine, int cellLines);
CursorScanLines DirectCursorLines(std::uint8_t startLine, std::uint8_t endLine, int cellLines);

}  // namespace vga
