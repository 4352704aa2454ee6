// What signals do to a run in the terminal. Handlers only store flags of
// type sig_atomic_t (Ctrl-Break too: the modelled PC raises it at its next
// service call); the work that needs the terminal is done by the main flow
// at its next safe point, so it never cuts into an escape sequence being
// written. Hang-up and the fatal signals are the exception: they hand the
// terminal back at once and end.
#pragma once

#include <signal.h>
#include <termios.h>

#include "host/text_render/escape_codes.h"
#include "pc/model/machine.h"

namespace terminal {

// The reset the hang-up and fatal paths write without blocking. CAN first:
// a write cut off inside an escape sequence would otherwise swallow the
// start of this one.
inline constexpr text_render::escape::Sequence kSignalReset =
    text_render::escape::kCancel + text_render::escape::kHandBack + "\r\n";
// The same on the alternate screen, which it leaves, so the shell's screen
// comes back.
inline constexpr text_render::escape::Sequence kSignalResetAlternate =
    text_render::escape::kCancel + text_render::escape::kHandBack + text_render::escape::kLeaveAlternateScreen;

// SIGINT, SIGTERM and SIGQUIT (Ctrl-\) request Ctrl-Break on `machine`;
// SIGTSTP (Ctrl-Z), SIGCONT and SIGWINCH are flagged for the main flow;
// SIGHUP and the fatal signals write kSignalReset without blocking, restore
// `found` and die by the same signal.
void InstallSignalHandlers(model::Machine& machine, int ttyFd, const termios& found);
// Before the run, while the terminal is asked (korvex-intro --pixels), in
// the run's settings: SIGINT, SIGTERM, SIGQUIT (Ctrl-\), SIGHUP and the
// fatal signals put back `found` and end the program by the signal. Until
// RemoveQuerySignalHandlers, which puts back the handlers found before.
void InstallQuerySignalHandlers(int ttyFd, const termios& found);
void RemoveQuerySignalHandlers();
// The machine the handlers request Ctrl-Break on from now: the next run's.
void SignalsServe(model::Machine& machine);
// Whether the hang-up and fatal paths leave the alternate screen.
void SignalsOnAlternateScreen(bool alternate);
// Back to the default actions; no handler refers to the machine any more.
void RemoveSignalHandlers();
// From here on the hang-up and fatal handlers leave the terminal alone.
void SignalsTerminalRestored();

// A suspend request (Ctrl-Z, SIGTSTP: the job is to be stopped and later
// continued, unlike the machine's RequestStop, which ends the run) forgets
// any SIGCONT before it: TakeContinued then tells whether the process was
// continued since.
bool TakeSuspendRequest();
bool TakeContinued();
bool TakeResized();

// Suspends the process as Ctrl-Z would with the default action (SIGTSTP);
// returns once it is continued.
void SuspendSelf();

// SIGTTOU held back for a scope: the terminal's settings and output then go
// through from the background too, as POSIX has it for a blocked SIGTTOU.
class SigttouBlocked {
 public:
  SigttouBlocked();
  ~SigttouBlocked();
  SigttouBlocked(const SigttouBlocked&) = delete;
  SigttouBlocked& operator=(const SigttouBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace terminal
