// The terminal lent to a run: the one owner of handing it back and of job
// control. Its destructor (and, on a hang-up or fatal signal, the handlers it
// installs) puts back the settings found, the cursor and the colours, however
// the run ends; signal handlers refer to the machine only while it lives.
#pragma once

#include <functional>

#include "frontends/terminal/tty.h"
#include "pc/model/machine.h"

namespace terminal {

class TerminalSession {
 public:
  // Installs the signal handlers; `machine` must outlive the session, or
  // be replaced by Serve. On the alternate screen (loop play) the session
  // enters it and leaves it again, so the shell's screen comes back.
  TerminalSession(Tty& tty, model::Machine& machine, bool alternateScreen = false);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession() { End(); }

  // Puts in the run settings; false when the terminal refuses them.
  bool Enter();
  // The signal handlers act on `machine` from now (a fresh PC for the next
  // run); it must outlive the session or be replaced in turn.
  void Serve(model::Machine& machine);
  // The screen has written what hands the terminal back (default colours,
  // the cursor shown where it belongs).
  void HandedBack() { handedBack_ = true; }
  // Acts on what the signal handlers flagged for job control; between two
  // writes only. On Ctrl-Z it calls `beforeStop` (which writes what leaves
  // the terminal fit for the shell), puts back the settings found, stops the
  // process and, once continued, takes the terminal again. Returns true when
  // what the terminal shows may have changed meanwhile (continued, resized):
  // the screen is then to be repainted.
  bool ServiceJobControl(const std::function<void()>& beforeStop);
  // Hands the terminal back now: the reset unless the screen wrote it, the
  // settings found, the handlers removed. Once; later calls do nothing.
  void End();

  Tty& TheTty() { return tty_; }

 private:
  Tty& tty_;
  bool alternateScreen_;
  bool entered_ = false;
  bool handedBack_ = false;
  bool ended_ = false;
};

}  // namespace terminal
