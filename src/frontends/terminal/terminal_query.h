// The one exchange with the terminal that korvex-intro --pixels makes before
// the run: the text area's size in pixels (XTWINOPS 14) where the kernel
// does not know it, the kitty graphics protocol's probes, and the primary
// device attributes (DA1), which every terminal of the VT100's line
// answers. DA1 goes last: its answer ends the wait, so a quick terminal
// costs its round trip alone, and a slow link (ssh to a far host) up to
// kQueryWaitMs. Answers that come after the wait gave up are read and
// dropped during the run (LateAnswers), never taken as keys.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/terminal/terminal_answers.h"
#include "frontends/terminal/tty.h"

namespace terminal {

constexpr int kQueryWaitMs = 5000;

// What is asked (nothing at all when neither is set and DA1 is not needed).
struct QueryPlan {
  bool ask = false;
  bool askSize = false;
  bool askKitty = false;
};

// The terminal's input after a wait that gave up before the device
// attributes' answer came: what the terminal still sends of its answers is
// read and dropped, the keys among it kept in order for the run and then
// for the shell. Inactive (and nothing read) once DA1's answer is in.
class LateAnswers {
 public:
  bool Active() const { return active_; }
  // Reads what has come, without waiting; keys kept in Keys().
  void Drain(int fd);
  std::string& Keys() { return keys_; }
  // The keys kept, then the rest of the input, back into the terminal's
  // input for the shell (TIOCSTI), in order; while the run's settings hold,
  // so that the kernel does not echo them.
  void GiveBack(int fd);

 private:
  friend TerminalAnswers QueryTerminal(Tty&, const QueryPlan&, LateAnswers&, int);
  void Read(std::string_view bytes, std::int64_t nowMs);
  AnswerReader reader_;
  std::string keys_;
  bool active_ = false;
  std::int64_t lastByteMs_ = 0;
};

// Sends what `plan` asks in the run settings and reads the answers until
// DA1's is in, or for at most `waitMs`; the keys read meanwhile go back into
// the terminal's input where the kernel allows (or, when the wait gave up,
// stay in `late` with what comes after). The settings found are back
// afterwards; a signal that ends the program meanwhile puts them back too.
TerminalAnswers QueryTerminal(Tty& tty, const QueryPlan& plan, LateAnswers& late, int waitMs = kQueryWaitMs);

// Puts `bytes` into the terminal's input, in order, as if typed (TIOCSTI),
// and returns how many went; a kernel with dev.tty.legacy_tiocsti=0
// refuses it.
std::size_t PutBackTyped(int fd, std::string_view bytes);

}  // namespace terminal
