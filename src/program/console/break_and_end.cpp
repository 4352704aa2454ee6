#include "program/console/console.h"
#include "program/console/console_state.h"
#include "program/console/cursor_motion.h"
#include "pc/pc.h"

volatile std::uint8_t BreakPending;

namespace {

// One character through the video service, as DOS writes to the console.
void TeletypeWrite(std::uint8_t character) {
  const pc::CursorPosition position = pc::GetCursorPosition();
  if (console_detail::IsGlyph(character)) pc::WriteCharacterAtCursor(character, CurrentAttribute);
  pc::SetCursorPosition(console_detail::ActOnCharacter(position, character));
}

}  // namespace

namespace console_detail {

void ActOnBreak() {
  BreakPending = 0;
  while (pc::KeystrokeWaiting()) pc::ReadKeystroke();
  TeletypeWrite('^');
  TeletypeWrite('C');
  TeletypeWrite(kCarriageReturn);
  TeletypeWrite(kLineFeed);
  ProgramEnd(pc::kBreakExitCode);
}

}  // namespace console_detail

void ProgramEnd(std::uint8_t exitCode) {
  // Closing standard output is the last point at which a Ctrl-Break counts.
  if (BreakPending != 0) console_detail::ActOnBreak();
  pc::RestoreVectors();
  pc::Terminate(exitCode);
}
