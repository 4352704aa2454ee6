#include "host/vga/cursor_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct EmulationCase {
  std::uint8_t start, end;  // as given to video BIOS function 1
  int first, last;          // scan lines of the 16-line cell; -1: no cursor
};

// The VGA BIOS's cursor emulation for the 16-line cell, worked out by hand
// from its documented rules: a shape with a start or end above 0x1F, or an
// end of line 0-3, goes to the CRT controller as given; an end before the
// start (but not 0) runs from the end to the cell's last line 15; a shape
// more than two lines tall reaches line 15, from line 8 when it starts at
// line 3 or below; a shorter one keeps its height and ends on line 14.
// Bit 5 of the start (with bit 6 clear) switches the cursor off.
TEST(VgaCursorEmulation, ShapesForTheEightLineCellMoveToTheBottomOfTheSixteenLineCell) {
  const std::vector<EmulationCase> cases = {
      {0x06, 0x07, 13, 14},  // the shape at start
      {0x05, 0x06, 13, 14},  // ShowCursor
      {0x07, 0x07, 14, 14},
      {0x04, 0x05, 13, 14},
      {0x0D, 0x0E, 13, 14},
      {0x00, 0x07, 0, 15},   // tall, from the top
      {0x02, 0x07, 2, 15},
      {0x03, 0x07, 8, 15},   // tall, starting at line 3 or below: the lower half
      {0x04, 0x07, 8, 15},
      {0x03, 0x06, 8, 15},
      {0x01, 0x0D, 1, 15},
      {0x00, 0x03, 0, 3},    // ending on lines 0-3: as given
      {0x02, 0x03, 2, 3},
      {0x01, 0x01, 1, 1},
      {0x06, 0x04, 4, 15},   // end before start: from the end down
      {0x07, 0x00, -1, -1},  // ... but an end of 0 goes as given: start after end, none
      {0x46, 0x07, 6, 7},    // a bit above line 31: as given, the unused bits dropped
      {0x06, 0x27, 6, 7},
      {0x26, 0x07, -1, -1},  // HideCursor
      {0x20, 0x0F, -1, -1},
  };
  constexpr int kVgaCellLines = 16;
  for (const EmulationCase& c : cases) {
    const vga::CursorScanLines lines = vga::EmulatedCursorLines(c.start, c.end, kVgaCellLines);
    const vga::CursorScanLines want = c.first < 0 ? vga::CursorScanLines{} : vga::CursorScanLines{true, c.first, c.last};
    EXPECT_EQ(lines, want) << std::hex << "shape " << int{c.start} << "/" << int{c.end} << std::dec << ": lines "
                           << lines.first << "-" << lines.last << (lines.shown ? "" : " (none)");
  }
}

}  // namespace
