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

void VirtualClock::WaitUntilUs(std::int64_t us) {
  while (!pending_.empty() && pending_.front().atUs <= us) {
    Event event = std::move(pending_.front());
    pending_.erase(pending_.begin());
    nowUs_ = std::max(nowUs_, event.atUs);
    event.action();
  }
  nowUs_ = std::max(nowUs_, us);
}

}  // namespace model
