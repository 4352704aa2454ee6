#include "host/vga/cursor_lines.h"

#include <algorithm>

#include "pc/hardware.h"

namespace vga {

namespace {

using pc::kCursorOffBit;
constexpr std::uint8_t kOutOfRangeBits = 0xE0;

// What the CRT controller shows for its cursor start and end registers: the
// lines from start to end, none when start comes after end or bit 5 is set.
CursorScanLines FromRegisters(int start, int end, int lastCellLine) {
  if ((start & kCursorOffBit) != 0) return {};
  start &= 0x1F;
  end &= 0x1F;
  if (start > end || start > lastCellLine) return {};
  return CursorScanLines{true, start, std::min(end, lastCellLine)};
}

}  // namespace

// The emulation as the IBM VGA BIOS (and DOSBox's, after it) does it: shapes
// that already fit the tall cell are left alone, short ones ending near
// line 7 keep their height at its bottom, one line above the last so that an
// underline sits where the CGA's did.
CursorScanLines EmulatedCursorLines(std::uint8_t startLine, std::uint8_t endLine, int cellLines) {
  const int lastCellLine = cellLines - 1;
  if ((startLine & 0x60) == kCursorOffBit) return {};
  int first = startLine;
  int last = endLine;
  if ((first & kOutOfRangeBits) != 0 || (last & kOutOfRangeBits) != 0) return FromRegisters(first, last, lastCellLine);
  if (last < first) {
    if (last == 0) return FromRegisters(first, last, lastCellLine);
    first = last;
    last = lastCellLine;
  } else if (last > 3) {
    if (first + 2 < last) {
      if (first > 2) first = cellLines / 2;
      last = lastCellLine;
    } else {
      first = first - last + lastCellLine - 1;
      last = lastCellLine - 1;
    }
  }
  return FromRegisters(first, last, lastCellLine);
}

CursorScanLines DirectCursorLines(std::uint8_t startLine, std::uint8_t endLine, int cellLines) {
  return FromRegisters(startLine, endLine, cellLines - 1);
}

}  // namespace vga
