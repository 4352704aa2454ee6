// What a frontend asks of the machine from outside the program: Ctrl-Break,
// keystrokes and the stop. Any thread, or a signal handler, may ask (all of
// it is lock-free); the program's thread takes the requests in at its next
// service call.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "pc/model/keystroke_requests.h"

namespace model {

class RequestQueue {
 public:
  void RequestCtrlBreak() { ctrlBreak_.store(true); }
  // false when the keystroke was lost (too many waiting to be taken in).
  bool RequestKeystroke(std::uint16_t key) { return keystrokes_.Push(key); }
  void RequestStop() { stop_.store(true); }
  // A Ctrl-Break asked for and not yet taken in.
  bool CtrlBreakWaiting() const { return ctrlBreak_.load(); }

  // The program's thread: each request once.
  bool TakeStop() { return stop_.exchange(false); }
  std::optional<std::uint16_t> TakeKeystroke() { return keystrokes_.Take(); }
  bool TakeCtrlBreak() { return ctrlBreak_.exchange(false); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);  // for signal handlers
  std::atomic<bool> ctrlBreak_{false};
  KeystrokeRequests keystrokes_;
  std::atomic<bool> stop_{false};
};

}  // namespace model
