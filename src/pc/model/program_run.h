// The program's run on a machine: Run calls its entry; the program ends
// through End from however deep a call, which jumps back into Run, so the
// program's frames must hold nothing that needs destroying. Then the run
// holds the exit code.
#pragma once

#include <atomic>
#include <csetjmp>
#include <cstdint>

namespace model {

class ProgramRun {
 public:
  // Calls `body` (which ends by calling End) and returns the exit code.
  template <typename Body>
  std::uint8_t Run(Body&& body) {
    running_ = true;
    if (setjmp(end_) == 0) body();
    running_ = false;
    return exitCode_;
  }
  // The program has ended with `exitCode`: Ended and ExitCode say so from
  // now on, for whoever looks before the jump.
  void Finish(std::uint8_t exitCode) {
    ended_ = true;
    exitCode_ = exitCode;
  }
  // Back into Run; a program that ends outside Run is a fault of the caller
  // and aborts.
  [[noreturn]] void JumpToEnd();

  bool Running() const { return running_; }
  // Any thread may look.
  bool Ended() const { return ended_; }
  std::uint8_t ExitCode() const { return exitCode_; }

 private:
  bool running_ = false;
  std::atomic<bool> ended_{false};
  std::uint8_t exitCode_ = 0;
  std::jmp_buf end_{};
};

}  // namespace model
