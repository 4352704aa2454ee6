// Which scan lines of a 16-line text cell the cursor covers. Programs give
// the video BIOS a shape in the 8-line cell of the CGA; the VGA BIOS's
// cursor emulation (on after a mode set) moves such shapes to the bottom of
// the 16-line cell before they reach the CRT controller.
#pragma once

#include <cstdint>

namespace vga {

struct CursorScanLines {
  bool shown = false;  // false: the CRT controller draws no cursor
  int first = 0;       // scan lines first..last of the cell, 0-15
  int last = 0;
  friend bool operator==(const CursorScanLines&, const CursorScanLines&) = default;
};

// `startLine` and `endLine` as given to video BIOS function 1 (bit 5 of the
// start line switches the cursor off).
CursorScanLines EmulatedCursorLines(std::uint8_t startLine, std::uint8_t endLine);

}  // namespace vga
