// A clock that stands still while the program works and jumps ahead by
// exactly the length of each wait. Events scheduled at given times (keys,
// Ctrl-Break) fire as the clock passes them, in time order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/model/clock.h"

namespace model {

class VirtualClock final : public Clock {
 public:
  std::int64_t NowUs() const override { return nowUs_; }
  void WaitUntilUs(std::int64_t us) override;

  // `action` runs when the clock reaches `atUs`; events at equal times run in
  // the order they were scheduled.
  void Schedule(std::int64_t atUs, std::function<void()> action);

  // `watcher` runs as the clock moves on from `firstUs`, after the events
  // and everything the program did at that moment, and returns the next
  // moment to watch (kNoMoment: none). For pictures of given moments; each
  // watcher keeps its own moments, and watchers of one moment run in the
  // order they were added.
  static constexpr std::int64_t kNoMoment = INT64_MAX;
  void Watch(std::int64_t firstUs, std::function<std::int64_t(std::int64_t passedUs)> watcher);

 private:
  struct Event {
    std::int64_t atUs;
    std::uint64_t order;
    std::function<void()> action;
  };
  std::int64_t nowUs_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Event> pending_;  // kept sorted by (atUs, order)
  struct Watcher {
    std::int64_t watchedUs;
    std::function<std::int64_t(std::int64_t)> next;
  };
  std::vector<Watcher> watchers_;
};

}  // namespace model
