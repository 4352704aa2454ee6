// The run settings as the kernel's terminal line discipline applies them: a
// child process with a pseudo-terminal as its controlling terminal, keys
// typed on the other side.
#include "frontends/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace {

// Reads what the child reports on `fd` until it closes it or `most` bytes
// have come, waiting at most `ms`.
std::string ReadWithin(int fd, int ms, std::size_t most = 4096) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (out.size() < most) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) return out;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most - out.size()));
    if (got <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

// Signals the child took, a count each: SIGINT, SIGQUIT, SIGTSTP.
volatile sig_atomic_t gSignalsTaken[3];
void CountSignal(int signalNumber) {
  volatile sig_atomic_t& taken = gSignalsTaken[signalNumber == SIGINT ? 0 : signalNumber == SIGQUIT ? 1 : 2];
  taken = taken + 1;
}

// Keys typed while the intro runs: Ctrl-S and Ctrl-Q arrive as bytes at
// once, without a line end and without echo; Ctrl-C, Ctrl-\ and Ctrl-Z are
// the interrupt, quit and suspend signals (Ctrl-C and Ctrl-\ are the PC's
// Ctrl-Break) and leave the keys typed before them queued.
TEST(TtyRunSettings, KeysArriveAsBytesAtOnceAndSignalKeysFlushNothing) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0) << "no pseudo-terminal";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminalName = ::ptsname(master);
  int report[2], go[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The pseudo-terminal becomes the new session's controlling terminal.
    ::setsid();
    const int fd = ::open(terminalName.c_str(), O_RDWR);
    for (const int signalNumber : {SIGINT, SIGQUIT, SIGTSTP}) ::signal(signalNumber, CountSignal);
    termios found{};
    if (fd < 0 || ::tcgetattr(fd, &found) != 0) ::_exit(2);
    const termios run = terminal::RunSettings(found);
    if (::tcsetattr(fd, TCSANOW, &run) != 0) ::_exit(3);
    char byte = 0;
    if (::write(report[1], "r", 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(4);
    // Everything up to the sentinel, with the line discipline's own pace.
    std::string keys;
    while (keys.empty() || keys.back() != 'z') {
      pollfd ready{fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, 3000);
      if (polled < 0 && errno == EINTR) continue;
      if (polled != 1 || ::read(fd, &byte, 1) != 1) break;
      keys += byte;
    }
    keys += ' ';
    for (const sig_atomic_t taken : gSignalsTaken) keys += static_cast<char>('0' + taken);
    if (::write(report[1], keys.data(), keys.size()) < 0) ::_exit(5);
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(go[0]);
  ASSERT_EQ(ReadWithin(report[0], 5000, 1), "r") << "the child could not set up its terminal";
  // Bytes written on this side are keys typed on the terminal.
  const std::string typed = "\x03\x13\x11" "ab\x1c\x1a" "z";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  // The keys the program reads, then how often each signal came.
  EXPECT_EQ(ReadWithin(report[0], 5000), "\x13\x11" "abz 111");
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  // Nothing was echoed to the terminal.
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  char echoed[64];
  EXPECT_LE(::read(master, echoed, sizeof echoed), 0) << "the keys were echoed";
  ::close(report[0]);
  ::close(go[1]);
  ::close(master);
}

}  // namespace
