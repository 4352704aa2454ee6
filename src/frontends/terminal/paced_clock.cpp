#include "frontends/terminal/paced_clock.h"

#include <algorithm>

namespace terminal {

void WakeMargin::Woke(std::int64_t lateUs) {
  // Up by three steps when the wake-up came later than the margin, down by
  // seven otherwise: balanced where seven in ten come later.
  marginUs_ = std::clamp<std::int64_t>(lateUs > marginUs_ ? marginUs_ + 3 * kStepUs : marginUs_ - 7 * kStepUs, 0,
                                       kMaxUs);
}

void PacedClock::WaitUntilUs(std::int64_t us) {
  const std::int64_t called = real_.NowUs();
  const std::int64_t owed = std::min(owedUs_, kMaxOwedUs);
  const std::int64_t deadline = us - owed;
  const std::int64_t sleepUntil = deadline - margin_.Us();
  if (sleepUntil > called) {
    real_.WaitUntilUs(sleepUntil);
    const std::int64_t woke = real_.NowUs();
    margin_.Woke(woke - sleepUntil);
  }
  std::int64_t ended = real_.NowUs();
  while (ended < deadline) ended = real_.NowUs();
  // Late by the wake-up, or by more output than the wait could take.
  owedUs_ = std::clamp<std::int64_t>(ended - deadline, 0, kMaxOwedUs);
  // The log counts the wait from where it is reckoned: its length before
  // the deadline.
  if (log_ != nullptr) log_->Wait(deadline - (us - called), deadline, ended);
}

}  // namespace terminal
