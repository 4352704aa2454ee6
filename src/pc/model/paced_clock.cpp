#include "pc/model/paced_clock.h"

#include <algorithm>

namespace model {

void WakeMargin::Woke(std::int64_t lateUs) {
  // Up by two steps when the wake-up came later than the margin, down by
  // eight otherwise: balanced where eight in ten come later.
  marginUs_ = std::clamp<std::int64_t>(lateUs > marginUs_ ? marginUs_ + 2 * kStepUs : marginUs_ - 8 * kStepUs, 0,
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
  // The wait is counted from where it is reckoned: its length before the
  // deadline.
  if (listener_ != nullptr) listener_->WaitEnded(deadline - (us - called), deadline, ended);
}

}  // namespace model
