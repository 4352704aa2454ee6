#include "frontends/terminal/terminal_session.h"

#include "frontends/terminal/signals.h"

namespace terminal {

namespace {
constexpr char kReset[] = "\x1b[?2026l\x1b[0m\x1b[?25h";
}

TerminalSession::TerminalSession(Tty& tty, model::Machine& machine) : tty_(tty) {
  InstallSignalHandlers(machine, tty.Fd(), tty.Found());
}

bool TerminalSession::Enter() {
  entered_ = tty_.EnterRunMode();
  return entered_;
}

void TerminalSession::End() {
  if (ended_) return;
  ended_ = true;
  if (entered_ && !handedBack_) tty_.WriteAll(kReset, sizeof kReset - 1);
  tty_.Restore();
  RemoveSignalHandlers();
}

}  // namespace terminal
