#include "frontends/terminal/key_waits.h"

#include "frontends/terminal/terminal_query.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

bool TakeTypedKeys(int ttyFd, LateAnswers* late) {
  if (late != nullptr) {
    late->Drain(ttyFd);
    const bool kept = !late->Keys().empty();
    late->Keys().clear();
    if (kept) {
      TakeTypedKeys(ttyFd);  // the rest, if the answers are all in
      return true;
    }
  }
  int waiting = 0;
  if (::ioctl(ttyFd, FIONREAD, &waiting) != 0 || waiting <= 0) return false;
  // All of it: a function key is several bytes.
  const int flags = ::fcntl(ttyFd, F_GETFL);
  if (flags < 0 || ::fcntl(ttyFd, F_SETFL, flags | O_NONBLOCK) != 0) return true;
  char bytes[256];
  for (;;) {
    const ssize_t got = ::read(ttyFd, bytes, sizeof bytes);
    if (got > 0 || (got < 0 && errno == EINTR)) continue;
    break;
  }
  ::fcntl(ttyFd, F_SETFL, flags);
  return true;
}

bool WaitForInput(int ttyFd, int ms) {
  pollfd ready{ttyFd, POLLIN, 0};
  return ::poll(&ready, 1, ms) == 1;
}

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace terminal
