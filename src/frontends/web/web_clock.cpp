#include "frontends/web/web_clock.h"

#include <emscripten.h>

#include <algorithm>

namespace web {

namespace {

constexpr std::int64_t kUsPerMs = 1000;
// Hidden pages get about one timer a second; polling faster gains nothing.
constexpr std::int64_t kPausedPollUs = 100 * kUsPerMs;

std::int64_t HostNowUs() { return static_cast<std::int64_t>(emscripten_get_now() * kUsPerMs); }

// The page calls Module.korvexWake before it draws a frame; the timer is for
// when no frame comes.
EM_JS(void, korvex_page_wait, (double timeoutMs), {
  Asyncify.handleSleep(function(wakeUp) {
    var timer = setTimeout(function() {
      Module.korvexWake = null;
      wakeUp();
    }, timeoutMs);
    Module.korvexWake = function() {
      clearTimeout(timer);
      Module.korvexWake = null;
      wakeUp();
    };
  });
});

}  // namespace

WebClock::WebClock() : startHostUs_(HostNowUs()), lastYieldHostUs_(startHostUs_) {}

std::int64_t WebClock::ScheduleUs() const {
  const std::int64_t host = paused_ ? pausedAtHostUs_ : HostNowUs();
  return host - startHostUs_ - offScheduleUs_;
}

std::int64_t WebClock::NowUs() const {
  if (waitingUntilUs_ < 0) return timeUs_;
  return std::min(std::max(ScheduleUs(), timeUs_ + 1), waitingUntilUs_);
}

void WebClock::WaitUntilUs(std::int64_t us) {
  waitingUntilUs_ = us;
  while (!stopWaiting_) {
    if (paused_) {
      Yield(kPausedPollUs);
      continue;
    }
    const std::int64_t remainingUs = us - ScheduleUs();
    // The last part of a millisecond is not waited for: the next wait
    // makes it up.
    if (remainingUs < kUsPerMs) break;
    Yield(remainingUs);
  }
  if (!stopWaiting_ && HostNowUs() - lastYieldHostUs_ >= kMaxRunUs) Yield(0);
  const std::int64_t lateUs = ScheduleUs() - us;
  if (lateUs > kMaxCatchUpUs) offScheduleUs_ += lateUs - kMaxCatchUpUs;
  timeUs_ = std::max(timeUs_, us);
  waitingUntilUs_ = -1;
}

void WaitForPage(double timeoutMs) { korvex_page_wait(timeoutMs); }

void WebClock::Yield(std::int64_t us) {
  WaitForPage(static_cast<double>((us + kFrameWaitUs) / kUsPerMs));
  lastYieldHostUs_ = HostNowUs();
}

void WebClock::Pause() {
  if (paused_) return;
  pausedAtHostUs_ = HostNowUs();
  paused_ = true;
}

void WebClock::Resume() {
  if (!paused_) return;
  offScheduleUs_ += HostNowUs() - pausedAtHostUs_;
  paused_ = false;
}

}  // namespace web
