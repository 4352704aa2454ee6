#include "frontends/terminal/paced_clock.h"

namespace terminal {

void PacedClock::WaitUntilUs(std::int64_t us) {
  const std::int64_t called = real_.NowUs();
  if (us - called > kSpinUs) real_.WaitUntilUs(us - kSpinUs);
  while (real_.NowUs() < us) {
  }
  if (log_ != nullptr) log_->Wait(called, us, real_.NowUs());
}

}  // namespace terminal
