// What the window's thread hands the intro's: keystrokes and Ctrl-Break for
// the PC that runs now (or has run last), and in loop play the stop a key
// asks for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "pc/model/machine.h"

namespace window {

class Controls {
 public:
  explicit Controls(bool loop) : loop_(loop) {}

  // The intro's thread, before each run.
  void Running(model::Machine* machine);
  // The intro's thread, while the credits stand: at most `ms`, sooner when
  // a key or a Ctrl-Break came.
  void Wait(std::int64_t ms);

  // The window's thread.
  void Keystroke(std::uint16_t key);
  // Between two runs it reaches the PC whose program has ended, where loop
  // play looks for it.
  void CtrlBreak();
  // Whether a key asked loop play to stop since the last ask; asking takes
  // it in, so a key that came before the play began is dropped there.
  bool TakeStop();

 private:
  const bool loop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  model::Machine* machine_ = nullptr;
  bool stop_ = false;
  bool news_ = false;
};

}  // namespace window
