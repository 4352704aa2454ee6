#include "program/console/console.h"
#include "program/console/console_state.h"
#include "pc/pc.h"

namespace console_detail {
pc::RegisterRecord Registers;
}

namespace {
// The standard shape, switched off.
constexpr std::uint8_t kHiddenStartLine = pc::kDefaultCursorStartLine | pc::kCursorOffBit;
constexpr std::uint8_t kHiddenEndLine = pc::kDefaultCursorEndLine;
constexpr std::uint8_t kVisibleStartLine = 0x05;
constexpr std::uint8_t kVisibleEndLine = 0x06;
constexpr std::uint8_t kSetCursorFunction = 0x02;
}  // namespace

void PlaceCursor(std::uint8_t column, std::uint8_t row) {
  // Only AH, BH and DX are set; the other fields keep what the previous
  // interrupt left in the record.
  pc::RegisterRecord& registers = console_detail::Registers;
  registers.ax = static_cast<std::uint16_t>((kSetCursorFunction << 8) | (registers.ax & 0x00FF));
  registers.bx = static_cast<std::uint16_t>(registers.bx & 0x00FF);
  const std::uint8_t column0 = static_cast<std::uint8_t>(column - 1);
  const std::uint8_t row0 = static_cast<std::uint8_t>(row - 1);
  registers.dx = static_cast<std::uint16_t>((row0 << 8) | column0);
  pc::VideoInterrupt(registers);
}

void HideCursor() { pc::SetCursorShape(kHiddenStartLine, kHiddenEndLine); }

void ShowCursor() { pc::SetCursorShape(kVisibleStartLine, kVisibleEndLine); }

void ClearScreen() {
  constexpr std::uint8_t kClearAttribute = 0x07;
  pc::ScrollUp(0, kClearAttribute, pc::CursorPosition{0, 0}, pc::CursorPosition{pc::kColumns - 1, pc::kRows - 1});
  pc::SetCursorPosition(pc::CursorPosition{0, 0});
}
