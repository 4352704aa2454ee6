// The intro's clock in a browser page. The page's main thread must not block,
// so a wait gives the thread back to the browser (an Asyncify sleep) until
// the page's next animation frame, which wakes it before drawing: the intro
// catches up with the present once a frame, however short its waits (the
// drips wait 2-4 ms a stroke), and the frame drawn shows the screen as it is
// at that moment. A timer wakes it too, should no frame come (a page the
// browser does not draw).
//
// The intro's time therefore moves only in its waits, by exactly their
// length, as on the recorder's virtual clock, and the waits keep to that
// schedule on the host's clock: one that woke late makes the next one
// shorter, and one whose deadline has passed returns at once, giving the
// thread back only when kMaxRunUs have gone by without a yield.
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
  // How long past a wait's deadline the timer waits for an animation frame.
  static constexpr std::int64_t kFrameWaitUs = 50'000;

  WebClock();  // time 0 is now

  // The intro's time: the last wait's deadline, or within the wait in
  // progress, past the previous deadline and not past its own.
  std::int64_t NowUs() const override;
  void WaitUntilUs(std::int64_t us) override;

  // The schedule's time: the host's clock since start, less the time paused
  // and the lateness not made up. It goes on after the intro has ended; the
  // picture's blinking follows it.
  std::int64_t ScheduleUs() const;

  // While paused the intro's time stands still (the page is hidden and the
  // browser wakes it about once a second).
  void Pause();
  void Resume();

  // The play is given up (its page or element is going): every wait from
  // now on ends at once, without giving the thread back, so that the run
  // gets to its next service call and stops there.
  void StopWaiting() { stopWaiting_ = true; }

 private:
  // Gives the thread back until the page's next frame, or `us` plus
  // kFrameWaitUs at the latest.
  void Yield(std::int64_t us);

  std::int64_t startHostUs_;
  std::int64_t offScheduleUs_ = 0;  // paused, or late beyond kMaxCatchUpUs
  std::int64_t pausedAtHostUs_ = 0;
  bool paused_ = false;
  std::int64_t timeUs_ = 0;
  std::int64_t waitingUntilUs_ = -1;  // the deadline of the wait in progress, or -1
  std::int64_t lastYieldHostUs_;
  bool stopWaiting_ = false;
};

// Gives the thread back to the browser until the page's next frame (the page
// calls Module.korvexWake before it draws one, and after a key) or for
// `timeoutMs` at the longest.
void WaitForPage(double timeoutMs);

}  // namespace web
