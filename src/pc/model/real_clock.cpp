#include "pc/model/real_clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

namespace model {

namespace {
constexpr std::int64_t kUsPerSecond = 1000000;
}

RealClock::RealClock() : startUs_(HostNowUs()) {
  // The default timer slack of 50 us would be added to every wait.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

std::int64_t RealClock::HostNowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kUsPerSecond + now.tv_nsec / 1000;
}

std::int64_t RealClock::NowUs() const { return HostNowUs() - startUs_; }

void RealClock::WaitUntilUs(std::int64_t us) {
  const std::int64_t deadlineUs = startUs_ + us;
  timespec deadline{};
  deadline.tv_sec = static_cast<time_t>(deadlineUs / kUsPerSecond);
  deadline.tv_nsec = static_cast<long>((deadlineUs % kUsPerSecond) * 1000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace model
