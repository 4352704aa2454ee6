#include "frontends/terminal/terminal_session.h"

#include "frontends/terminal/signals.h"
#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {
namespace escape = text_render::escape;

void Write(const Tty& tty, const escape::Sequence& sequence) { tty.WriteAll(sequence.Data(), sequence.Size()); }
}  // namespace

TerminalSession::TerminalSession(Tty& tty, model::Machine& machine, bool alternateScreen)
    : tty_(tty), alternateScreen_(alternateScreen) {
  InstallSignalHandlers(machine, tty.Fd(), tty.Found());
}

bool TerminalSession::Enter() {
  entered_ = tty_.EnterRunMode();
  if (entered_ && alternateScreen_) {
    SignalsOnAlternateScreen(true);
    Write(tty_, escape::kEnterAlternateScreen);
  }
  return entered_;
}

void TerminalSession::Serve(model::Machine& machine) { SignalsServe(machine); }

bool TerminalSession::ServiceJobControl(const std::function<void()>& beforeStop) {
  bool changed = false;
  if (TakeSuspendRequest()) {
    {
      // Ctrl-Z stops the job's other processes at once (a shell that runs
      // the intro, a script), so the shell may already have taken the
      // terminal back: handing it over from the background must not stop
      // the process by SIGTTOU (where fg's SIGCONT would then let it stop
      // itself in the foreground, for good).
      const SigttouBlocked blocked;
      beforeStop();
      // The shell gets its own screen while the job is stopped.
      if (alternateScreen_) Write(tty_, escape::kLeaveAlternateScreen);
      tty_.Restore();
    }
    // Already stopped and continued since Ctrl-Z (the job was stopped by
    // its other processes and brought back meanwhile): no stop of its own,
    // which nothing would continue.
    if (!TakeContinued()) SuspendSelf();
    TakeContinued();
    // The settings again, which stops the job once more if it was continued
    // in the background; it goes on when brought to the foreground.
    tty_.EnterRunMode();
    if (alternateScreen_) Write(tty_, escape::kEnterAlternateScreen);
    // Brought back by fg after a bg, the job was continued twice.
    TakeContinued();
    changed = true;
  }
  if (TakeContinued()) {
    // Continued after a stop that was not ours (SIGSTOP): the terminal may
    // have been used meanwhile.
    tty_.EnterRunMode();
    changed = true;
  }
  if (TakeResized()) changed = true;
  return changed;
}

void TerminalSession::End() {
  if (ended_) return;
  ended_ = true;
  if (entered_ && !handedBack_) Write(tty_, escape::kHandBack);
  if (entered_ && alternateScreen_) Write(tty_, escape::kLeaveAlternateScreen);
  tty_.Restore();
  RemoveSignalHandlers();
}

}  // namespace terminal
