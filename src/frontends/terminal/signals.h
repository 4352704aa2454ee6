// What signals do to a run in the terminal. Handlers only store flags or call
// the modelled PC's Ctrl-Break (which stores a byte); the work that needs the
// terminal is done by the main flow at its next safe point, so it never cuts
// into an escape sequence being written. The fatal ones and SIGHUP are the
// exception: they hand the terminal's settings back and end at once.
#pragma once

#include <termios.h>

#include "pc/model/machine.h"

namespace terminal {

// SIGINT, SIGTERM and SIGQUIT (Ctrl-\) raise Ctrl-Break on `machine`;
// SIGTSTP (Ctrl-Z), SIGCONT and SIGWINCH are flagged for the main flow;
// SIGHUP restores `found` and ends without writing; fatal signals restore
// `found`, end synchronized output, reset colours, show the cursor and die
// by the same signal.
void InstallSignalHandlers(model::Machine& machine, int ttyFd, const termios& found);
// From here on the fatal handlers leave the terminal's settings alone.
void SignalsTerminalRestored();

bool TakeStopRequest();
bool TakeContinued();
bool TakeResized();

// Stops the process as Ctrl-Z would with the default action; returns once
// it is continued.
void StopSelf();

}  // namespace terminal
