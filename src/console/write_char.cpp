#include "console/console.h"
#include "console/console_state.h"
#include "console/cursor_motion.h"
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

void WriteChar(std::uint8_t character) {
  const pc::CursorPosition position = pc::ReadCursorRecord();
  if (IsGlyph(character)) {
    const std::uint16_t cell = static_cast<std::uint16_t>(position.row * ScreenColumns + position.column);
    if (SnowAvoidance) {
      pc::StoreCellInRetrace(cell, character, CurrentAttribute);
    } else {
      pc::StoreCell(cell, character, CurrentAttribute);
    }
  }
  const pc::CursorPosition next = MoveAfter(position, character);
  pc::WriteCursorRecord(next);
  pc::MoveHardwareCursor(static_cast<std::uint16_t>(next.row * ScreenColumns + next.column));
  if (BreakPending != 0) ActOnBreak();
}
