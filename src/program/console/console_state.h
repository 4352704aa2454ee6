// Console variables shared by the console's own files.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace console_detail {

// The rectangle in which WriteChar wraps and scrolls, 0-based and inclusive.
struct OutputWindow {
  std::uint8_t left, top, right, bottom;
};

extern OutputWindow Window;
extern std::uint8_t ScreenColumns;
extern bool SnowAvoidance;
extern pc::RegisterRecord Registers;

// Moves the cursor one line down inside the window, scrolling the window's
// content up when it is already on the bottom row.
std::uint8_t LineFeedRow(std::uint8_t row);
// Acts on BreakPending: "^C", a line break and pc::kBreakExitCode.
void ActOnBreak();

}  // namespace console_detail
