// A FIFO's reading end for tests that never hangs: opened at once, without
// waiting for a writer, and read until the writer has come and gone or
// nothing has come for a while, so that a writer that never opens, stalls
// or never closes fails the test within seconds. FifoCapture is the whole
// set-up of a test that reads all a writer writes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <future>
#include <string>

namespace test {

// A new FIFO at `path`; false when it cannot be made.
inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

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

// A FIFO made at `path` whose reader, on a thread of its own, collects
// everything written into it until the writer closes it.
class FifoCapture {
 public:
  explicit FifoCapture(const std::string& path) : made_(MakeFifo(path)), reader_(path) {
    if (Ready()) bytes_ = std::async(std::launch::async, [this] { return reader_.ReadAll(complete_); });
  }

  // Made and open for reading, before any writer comes.
  bool Ready() const { return made_ && reader_.Opened(); }
  // Waits for the writer's close; `complete` false when it stalled.
  std::string Bytes(bool& complete) {
    std::string bytes = bytes_.valid() ? bytes_.get() : std::string();
    complete = complete_;
    return bytes;
  }

 private:
  bool made_;
  FifoReader reader_;
  bool complete_ = false;
  std::future<std::string> bytes_;  // declared last: waited for before the reader goes
};

}  // namespace test
