#include "pc/model/virtual_clock.h"

#include <algorithm>
#include <utility>

namespace model {

void VirtualClock::Schedule(std::int64_t atUs, std::function<void()> action) {
  Event event{atUs, nextOrder_++, std::move(action)};
  auto later = std::upper_bound(pending_.begin(), pending_.end(), event, [](const Event& a, const Event& b) {
    return a.atUs != b.atUs ? a.atUs < b.atUs : a.order < b.order;
  });
  pending_.insert(later, std::move(event));
}

void VirtualClock::Watch(std::int64_t firstUs, std::function<std::int64_t(std::int64_t passedUs)> watcher) {
  watcher_ = std::move(watcher);
  watchedUs_ = firstUs;
}

void VirtualClock::WaitUntilUs(std::int64_t us) {
  for (;;) {
    const bool eventDue = !pending_.empty() && pending_.front().atUs <= us;
    const bool watchDue = watchedUs_ < us;  // the clock leaves that moment
    if (eventDue && (!watchDue || pending_.front().atUs <= watchedUs_)) {
      Event event = std::move(pending_.front());
      pending_.erase(pending_.begin());
      nowUs_ = std::max(nowUs_, event.atUs);
      event.action();
    } else if (watchDue) {
      nowUs_ = std::max(nowUs_, watchedUs_);
      const std::int64_t passedUs = watchedUs_;
      watchedUs_ = watcher_(passedUs);
      if (watchedUs_ <= passedUs) watchedUs_ = kNoMoment;  // a watcher that stands still would hang the run
    } else {
      break;
    }
  }
  nowUs_ = std::max(nowUs_, us);
}

}  // namespace model
