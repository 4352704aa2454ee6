#include "frontends/terminal/tty.h"

#include "frontends/terminal/terminal_query.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace terminal {

termios RunSettings(const termios& found) {
  termios run = found;
  run.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
  run.c_lflag |= ISIG | NOFLSH;
  run.c_iflag &= static_cast<tcflag_t>(~IXON);
  run.c_cc[VMIN] = 1;
  run.c_cc[VTIME] = 0;
  return run;
}

Tty::~Tty() {
  if (lockFd_ >= 0) ::close(lockFd_);
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Opens the terminal's own device node (/dev/pts/N, /dev/ttyN), found by its
// device number among the nodes in these folders; -1 when there is none.
// The controlling terminal opened as /dev/tty is one node shared by every
// terminal, so a lock taken through it would be a lock on all of them.
int OpenOwnNode(int fd) {
  unsigned int device = 0;
  if (::ioctl(fd, TIOCGDEV, &device) != 0) return -1;
  for (const char* folder : {"/dev/pts", "/dev"}) {
    DIR* d = ::opendir(folder);
    if (d == nullptr) continue;
    int found = -1;
    while (const dirent* entry = ::readdir(d)) {
      const std::string path = std::string(folder) + "/" + entry->d_name;
      struct stat status {};
      if (::lstat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) continue;
      if (status.st_rdev != static_cast<dev_t>(device)) continue;
      // Non-blocking: a serial line's open would otherwise wait for carrier.
      found = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (found >= 0) break;
    }
    ::closedir(d);
    if (found >= 0) return found;
  }
  return -1;
}

}  // namespace

bool Tty::Lock(std::string& error) {
  if (lockFd_ >= 0) return true;
  lockFd_ = OpenOwnNode(fd_);
  if (lockFd_ < 0) return true;  // no node to lock: nothing to share it with is known
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(lockFd_);
  lockFd_ = -1;
  error = "this terminal is in use by another korvex-intro";
  return false;
}

bool Tty::Open(std::string& error) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("needs a terminal, and it has none (/dev/tty: ") + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool Tty::WaitForForeground(std::string& error) {
  for (;;) {
    const pid_t foreground = ::tcgetpgrp(fd_);
    if (foreground == ::getpgrp()) return true;
    // In the background. Changing the terminal's settings from there makes
    // the kernel stop the job with SIGTTOU, until the shell's fg continues
    // it; the settings asked for are those in force, so nothing changes.
    struct sigaction action {};
    sigset_t blocked;
    ::sigaction(SIGTTOU, nullptr, &action);
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    termios current{};
    if (action.sa_handler == SIG_IGN || sigismember(&blocked, SIGTTOU) == 1 || ::tcgetattr(fd_, &current) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &current) != 0 || ::tcgetpgrp(fd_) != ::getpgrp()) {
      // Set from the background without a stop: nothing will bring it to the
      // foreground, so asking again would only spin.
      if (::tcgetpgrp(fd_) == ::getpgrp()) return true;
      // SIGTTOU ignored or blocked, or an orphaned process group: no stop.
      error = "cannot wait in the background for its terminal; run it in the foreground";
      return false;
    }
  }
}

bool Tty::Size(TerminalSize& size) const {
  winsize window{};
  if (::ioctl(fd_, TIOCGWINSZ, &window) != 0) return false;
  size = TerminalSize{window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
  return true;
}

bool Tty::SaveSettings(std::string& error) {
  if (::tcgetattr(fd_, &found_) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  saved_ = true;
  return true;
}

bool Tty::EnterRunMode() {
  const termios run = RunSettings(found_);
  while (::tcsetattr(fd_, TCSANOW, &run) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void Tty::Restore() {
  if (!saved_) return;
  while (::tcsetattr(fd_, TCSANOW, &found_) != 0 && errno == EINTR) {
  }
}

bool Tty::WriteAll(const char* data, std::size_t size) const {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool SameTerminal(int fd, int ttyFd) {
  // /dev/tty is a node of its own: the terminal behind it by TIOCGDEV.
  struct stat status {};
  unsigned int device = 0;
  return ::isatty(fd) == 1 && ::fstat(fd, &status) == 0 && ::ioctl(ttyFd, TIOCGDEV, &device) == 0 &&
         status.st_rdev == static_cast<dev_t>(device);
}

std::size_t TtyKeyboard::Count() {
  std::size_t kept = 0;
  if (late_ != nullptr) {
    late_->Drain(fd_);
    kept = late_->Keys().size();
  }
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting < 0) waiting = 0;
  return kept + static_cast<std::size_t>(waiting) + (breakWord_ ? 1 : 0) + ownKeys_;
}

bool TtyKeyboard::Press(std::uint16_t) {
  if (Count() >= model::BufferedKeyboard::kCapacity) return false;
  ++ownKeys_;
  return true;
}

void TtyKeyboard::CtrlBreak() {
  ::tcflush(fd_, TCIFLUSH);
  if (late_ != nullptr) late_->Keys().clear();
  ownKeys_ = 0;
  breakWord_ = true;
}

void TtyKeyboard::TakeOne() {
  if (breakWord_) {
    breakWord_ = false;
    return;
  }
  if (ownKeys_ > 0) {
    --ownKeys_;
    return;
  }
  if (late_ != nullptr && !late_->Keys().empty()) {
    late_->Keys().erase(0, 1);
    return;
  }
  // Without blocking: another reader of the terminal may have taken the key.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return;
  unsigned char byte = 0;
  while (::read(fd_, &byte, 1) < 0 && errno == EINTR) {
  }
  ::fcntl(fd_, F_SETFL, flags);
}

}  // namespace terminal
