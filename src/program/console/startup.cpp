#include "program/console/console.h"
#include "program/console/console_state.h"
#include "pc/pc.h"

namespace {

void OnCtrlBreak() { BreakPending = 1; }

// DOS raises the Ctrl-C interrupt only inside its own calls, which the
// program makes at start-up and program end alone.
void OnCtrlC() { ProgramEnd(pc::kBreakExitCode); }

}  // namespace

void ConsoleStartup() {
  using namespace console_detail;
  pc::VideoModeInfo video = pc::GetVideoMode();
  if (!pc::IsTextMode(video.mode)) {
    pc::EnableCursorEmulation();
    pc::SetVideoMode(pc::kColourTextMode);
    // The columns of the mode now in force, not of the graphics mode.
    video = pc::GetVideoMode();
  }
  ScreenColumns = video.columns;
  const std::uint8_t rowsMinusOne = pc::FontRowsMinusOne();
  std::uint8_t rows = static_cast<std::uint8_t>(rowsMinusOne + 1);
  // No EGA or VGA video service: an older card, which shows snow in the
  // colour text modes.
  SnowAvoidance = rowsMinusOne == 0 && pc::IsColourTextMode(video.mode);
  if (rowsMinusOne == 0) rows = pc::kRows;
  Window = OutputWindow{0, 0, static_cast<std::uint8_t>(ScreenColumns - 1), static_cast<std::uint8_t>(rows - 1)};

  CurrentAttribute = static_cast<std::uint8_t>(pc::ReadAttributeAtCursor() & 0x7F);
  BreakPending = 0;
  pc::CalibrateWait();
  pc::InstallBreakHandlers(OnCtrlBreak, OnCtrlC);
  pc::BindStdioToConsole();
}

void WaitMs(std::uint16_t ms) {
  if (ms == 0) return;
  pc::WaitMs(ms);
}

std::uint8_t KeyWaiting() { return pc::KeystrokeWaiting() ? 1 : 0; }
