#include "program/console/console.h"
#include "program/console/console_state.h"
#include "program/console/cursor_motion.h"
#include "pc/pc.h"

namespace console_detail {
OutputWindow Window;
std::uint8_t ScreenColumns;
bool SnowAvoidance;

std::uint8_t LineFeedRow(std::uint8_t row) {
  if (row < Window.bottom) return static_cast<std::uint8_t>(row + 1);
  pc::ScrollUp(1, CurrentAttribute, pc::CursorPosition{Window.left, Window.top},
               pc::CursorPosition{Window.right, Window.bottom});
  return Window.bottom;
}
}  // namespace console_detail

using namespace console_detail;

namespace {
// The CRT controller's cursor location, at the port base of the mode in force.
void MoveVisibleCursor(std::uint16_t cellIndex) {
  const std::uint16_t index = pc::CrtcPortBase();
  const std::uint16_t data = static_cast<std::uint16_t>(index + pc::kCrtcDataOffset);
  pc::OutPort(index, pc::kCursorLocationHighRegister);
  pc::OutPort(data, static_cast<std::uint8_t>(cellIndex >> 8));
  pc::OutPort(index, pc::kCursorLocationLowRegister);
  pc::OutPort(data, static_cast<std::uint8_t>(cellIndex & 0xFF));
}
}  // namespace

void WriteChar(std::uint8_t character) {
  const pc::CursorPosition position = pc::ReadCursorRecord();
  if (IsGlyph(character)) {
    const std::uint16_t cell = static_cast<std::uint16_t>(position.row * ScreenColumns + position.column);
    if (pc::BiosVideoMode() == pc::kMonochromeTextMode) {
      pc::StoreCell(cell, character, CurrentAttribute, pc::kMonoTextSegment);
    } else if (SnowAvoidance) {
      pc::StoreCellInRetrace(cell, character, CurrentAttribute);
    } else {
      pc::StoreCell(cell, character, CurrentAttribute);
    }
  }
  const pc::CursorPosition next = ActOnCharacter(position, character);
  pc::WriteCursorRecord(next);
  MoveVisibleCursor(static_cast<std::uint16_t>(next.row * ScreenColumns + next.column));
  if (BreakPending != 0) ActOnBreak();
}
