/*
 * One mutex guards the machine pointer and both flags, so a key from the window's thread finds
 * either the machine Running last set or, before the first run, none.
 */
#include "frontends/window/controls.h"

#include <chrono>

namespace window {

void Controls::Running(model::Machine* machine) {
  std::lock_guard lock(mutex_);
  machine_ = machine;
}

void Controls::Wait(std::int64_t ms) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return news_; });
  // Cleared after a timeout too; news that came before the call makes the wait return at once.
  news_ = false;
}

void Controls::Keystroke(std::uint16_t key) {
  std::lock_guard lock(mutex_);
  if (loop_) {
    stop_ = true;
    // At once: the program need not show again before it stops.
    if (machine_ != nullptr) machine_->RequestStop();
  } else if (machine_ != nullptr) {
    machine_->RequestKeystroke(key);
  }
  news_ = true;
  changed_.notify_all();
}

void Controls::CtrlBreak() {
  std::lock_guard lock(mutex_);
  if (machine_ != nullptr) machine_->RequestCtrlBreak();
  news_ = true;
  changed_.notify_all();
}

bool Controls::TakeStop() {
  std::lock_guard lock(mutex_);
  const bool stop = stop_;
  stop_ = false;
  return stop;
}

}  // namespace window
