// The intro's clock in a browser page. The page's main thread must not block,
// so a wait gives the thread back to the browser (an Asyncify sleep) and the
// browser's timers decide when it comes back: never early, often a
// millisecond or more late. Waits therefore keep to an absolute schedule: a
// wait that woke late makes the next one shorter, and one that finds its
// deadline passed returns at once, giving the thread back only when
// kMaxRunUs have gone by without a yield.
#pragma once

#include <cstdint>

#include "pc/model/clock.h"

namespace web {

class WebClock final : public model::Clock {
 public:
  // The longest the program runs without letting the page draw and take input.
  static constexpr std::int64_t kMaxRunUs = 16'000;
  // Lateness beyond this (the thread was busy elsewhere) is not made up: the
  // intro would race through it.
  static constexpr std::int64_t kMaxCatchUpUs = 100'000;

  WebClock();  // time 0 is now

  std::int64_t NowUs() const override;
  void WaitUntilUs(std::int64_t us) override;

  // While paused the intro's time stands still (the page is hidden and the
  // browser wakes it about once a second).
  void Pause();
  void Resume();

 private:
  // Host time since start that the intro was running, not paused.
  std::int64_t ScheduleUs() const;
  void Sleep(std::int64_t us);

  std::int64_t startHostUs_;
  std::int64_t offTimelineUs_ = 0;  // paused, or late beyond kMaxCatchUpUs
  std::int64_t pausedAtHostUs_ = 0;
  bool paused_ = false;
  // How far behind its deadline the last wait came back (negative: ahead).
  std::int64_t lateUs_ = 0;
  // The deadline of the wait in progress, or -1.
  std::int64_t waitingUntilUs_ = -1;
  std::int64_t lastYieldHostUs_;
};

}  // namespace web
