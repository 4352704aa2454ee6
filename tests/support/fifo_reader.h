// A FIFO's reading end for tests that never hangs: opened at once, without
// waiting for a writer, and read until the writer has come and gone or
// nothing has come for a while, so that a writer that never opens, stalls
// or never closes fails the test within seconds.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

namespace test {

class FifoReader {
 public:
  static constexpr int kQuietMs = 5000;

  explicit FifoReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool Opened() const { return fd_ >= 0; }

  // Hands each piece read to `take` until `limit` bytes have come or the
  // writer has closed (true), or until nothing came for `quietMs` (false).
  bool Read(std::size_t limit, const std::function<void(const char*, std::size_t)>& take, int quietMs = kQuietMs) {
    std::size_t total = 0;
    char buffer[65536];
    while (total < limit) {
      pollfd ready{fd_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, quietMs);
      if (polled < 0 && errno == EINTR) continue;
      if (polled != 1) return false;
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got <= 0) return got == 0;  // the writer has closed it
      take(buffer, static_cast<std::size_t>(got));
      total += static_cast<std::size_t>(got);
    }
    return true;
  }

  // Everything up to the writer's close; empty with `complete` false when it
  // stalled.
  std::string ReadAll(bool& complete, int quietMs = kQuietMs) {
    std::string out;
    complete = Read(static_cast<std::size_t>(-1), [&out](const char* data, std::size_t size) { out.append(data, size); },
                    quietMs);
    return out;
  }

 private:
  int fd_;
};

}  // namespace test
