// The controlling terminal: opened as /dev/tty whatever standard output is,
// put into the raw-ish mode the intro needs and handed back as found.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

#include "pc/model/keyboard.h"

namespace terminal {

class LateAnswers;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int widthPx = 0;  // the text area in pixels, 0 where the terminal does not say
  int heightPx = 0;
};

// The settings the intro runs with, made from those found: no line editing
// and no echo; Ctrl-S and Ctrl-Q arrive as bytes; Ctrl-C still raises
// SIGINT and Ctrl-\ SIGQUIT (both the PC's Ctrl-Break, as DOS takes Ctrl-C)
// and Ctrl-Z SIGTSTP, without the kernel flushing the typed keys on the way.
termios RunSettings(const termios& found);

class Tty {
 public:
  Tty() = default;
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;
  ~Tty();

  // false with the reason in `error` when there is no controlling terminal.
  bool Open(std::string& error);
  // A terminal already open (tests use a pseudo-terminal); closed with this.
  void Adopt(int fd) { fd_ = fd; }
  // Started in the background, waits (stopped, as job control does) until
  // brought to the foreground. false with the reason when nobody can do that.
  bool WaitForForeground(std::string& error);
  // Takes the terminal for this run: false with the reason when another
  // korvex-intro holds it, so that a second one never touches the settings
  // the first one has changed. Held until this object goes.
  bool Lock(std::string& error);
  bool Size(TerminalSize& size) const;
  bool SaveSettings(std::string& error);
  // Puts in the run settings (TCSANOW: typed keys stay queued).
  bool EnterRunMode();
  // Back to the settings found (TCSANOW, again keeping the typed keys).
  void Restore();
  // Writes all of it, going on after signals; false when the terminal is gone.
  bool WriteAll(const char* data, std::size_t size) const;
  bool WriteAll(const std::string& bytes) const { return WriteAll(bytes.data(), bytes.size()); }

  int Fd() const { return fd_; }
  const termios& Found() const { return found_; }

 private:
  int fd_ = -1;
  int lockFd_ = -1;  // the terminal's own device node, locked
  termios found_{};
  bool saved_ = false;
};

// Whether `fd` is a terminal, and the same one as `ttyFd`.
bool SameTerminal(int fd, int ttyFd);

// The keyboard the modelled PC tests: the terminal's input queue, looked
// into with FIONREAD and never read except to empty it after Ctrl-Break.
// Keys arrive there only as typed; the Ctrl-Break word, which the queue
// cannot hold, waits here in front of it, and the machine's own keystrokes
// (a set number of passes) beside it: they never reach the terminal.
// Answers the terminal still owes (LateAnswers, terminal_query.h) are read
// out of the queue first and dropped, the keys among them kept there.
class TtyKeyboard final : public model::Keyboard {
 public:
  explicit TtyKeyboard(int fd, LateAnswers* late = nullptr) : fd_(fd), late_(late) {}
  bool Waiting() override { return Count() > 0; }
  void TakeOne() override;
  std::size_t Count() override;
  bool Press(std::uint16_t) override;
  void CtrlBreak() override;

 private:
  int fd_;
  LateAnswers* late_;
  bool breakWord_ = false;
  std::size_t ownKeys_ = 0;
};

}  // namespace terminal
