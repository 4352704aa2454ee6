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
  watchers_.push_back(Watcher{firstUs, std::move(watcher)});
}

void VirtualClock::WaitUntilUs(std::int64_t us) {
  for (;;) {
    Watcher* first = nullptr;  // the earliest moment watched
    for (Watcher& watcher : watchers_) {
      if (first == nullptr || watcher.watchedUs < first->watchedUs) first = &watcher;
    }
    const bool eventDue = !pending_.empty() && pending_.front().atUs <= us;
    const bool watchDue = first != nullptr && first->watchedUs < us;  // the clock leaves that moment
    if (eventDue && (!watchDue || pending_.front().atUs <= first->watchedUs)) {
      Event event = std::move(pending_.front());
      pending_.erase(pending_.begin());
      nowUs_ = std::max(nowUs_, event.atUs);
      event.action();
    } else if (watchDue) {
      const std::int64_t passedUs = first->watchedUs;
      nowUs_ = std::max(nowUs_, passedUs);
      first->watchedUs = first->next(passedUs);
      if (first->watchedUs <= passedUs) first->watchedUs = kNoMoment;  // one that stands still would hang the run
    } else {
      break;
    }
  }
  nowUs_ = std::max(nowUs_, us);
}

}  // namespace model
