// The one exchange with the terminal that korvex-intro --pixels makes before
// the run: the text area's size in pixels (XTWINOPS 14) where the kernel
// does not know it, and the primary device attributes (DA1), which every
// terminal of the VT100's line answers. DA1 goes last: its answer ends the
// wait, so the read ends as soon as the terminal has said all, and never
// waits longer than the timeout for one that says nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/tty.h"

namespace terminal {

constexpr int kQueryTimeoutMs = 250;

struct TerminalAnswers {
  std::optional<std::string> deviceAttributes;  // the DA1 answer as read
  int textAreaWidthPx = 0;                      // 0 when not asked or not answered
  int textAreaHeightPx = 0;
};

// Sends the requests (the size only when `askSize`) in the run settings and
// reads the answers for at most `timeoutMs`; the other bytes read (keys
// typed before or meanwhile) are put back into the terminal's input where
// the kernel allows. The settings found are back afterwards.
TerminalAnswers QueryTerminal(Tty& tty, bool askSize, int timeoutMs = kQueryTimeoutMs);

// The text area's size from the answers read: CSI 4 ; height ; width t.
bool ParseTextAreaSize(std::string_view answers, int& widthPx, int& heightPx);

}  // namespace terminal
