// korvex-intro --pixels itself on a pseudo-terminal that answers after the
// wait gave up (as over a link slower than 5 s): the intro plays in text
// with its line, the late answer ends no drips, and no byte of it reaches
// the shell (it is read and dropped during the run, never left in the
// terminal's input).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(LateAnswerRun, AnAnswerAfterTheWaitNeitherEndsTheDripsNorReachesTheShell) {
  test::PseudoTerminal pty;
  ASSERT_GE(pty.terminalSide, 0) << "no pseudo-terminal";
  const winsize size{25, 80, 0, 0};  // no pixels from the kernel: the size is asked too
  ASSERT_EQ(::ioctl(pty.terminalSide, TIOCSWINSZ, &size), 0);
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();
    ::ioctl(pty.terminalSide, TIOCSCTTY, 0);
    ::dup2(pty.terminalSide, 0);
    ::dup2(pty.terminalSide, 1);
    ::dup2(errors[1], 2);
    // No terminal's marker: the answers alone choose.
    char term[] = "TERM=xterm-256color";
    char* environment[] = {term, nullptr};
    char* arguments[] = {const_cast<char*>(KORVEX_INTRO_PATH), const_cast<char*>("--pixels"),
                         const_cast<char*>("--passes"), const_cast<char*>("3"), nullptr};
    ::execve(KORVEX_INTRO_PATH, arguments, environment);
    ::_exit(127);
  }
  ::close(errors[1]);
  // Plays the terminal: everything the intro writes is taken; the answers
  // go 7.5 s after the question (the wait gives up at 5 s), during the
  // drips' first pass.
  std::string written;
  Clock::time_point asked{};
  bool answered = false;
  int status = 0;
  const auto start = Clock::now();
  while (::waitpid(child, &status, WNOHANG) == 0 && Clock::now() - start < std::chrono::seconds(60)) {
    pollfd ready{pty.master, POLLIN, 0};
    if (::poll(&ready, 1, 20) == 1) {
      char buffer[65536];
      const ssize_t got = ::read(pty.master, buffer, sizeof buffer);
      if (got > 0) written.append(buffer, static_cast<std::size_t>(got));
    }
    if (asked == Clock::time_point{} && written.find("\x1b[c") != std::string::npos) asked = Clock::now();
    if (!answered && asked != Clock::time_point{} && Clock::now() - asked > std::chrono::milliseconds(7500)) {
      ASSERT_TRUE(pty.Type("\x1b[4;400;720t\x1b_Gi=4936001;OK\x1b\\\x1b_Gi=4936002,r=1;OK\x1b\\\x1b[?62;4c"));
      answered = true;
    }
  }
  const auto endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
  ASSERT_TRUE(WIFEXITED(status)) << "the intro did not end";
  // Three passes of the drips take the run 7.5 s on the intro's own clock,
  // which never runs ahead: 12.5 s after the question here. An answer
  // taken as a key ended the drips at it, 9.1 s after the question.
  EXPECT_GE(endedMs, 11'500) << "the drips ended early";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(answered) << "the intro ended before the answer";
  // Still running when the answer came, it read it: nothing is left for
  // the shell.
  int waiting = -1;
  ASSERT_EQ(::ioctl(pty.terminalSide, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 0);
  std::string error;
  char buffer[1024];
  for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(got));
  ::close(errors[0]);
  EXPECT_EQ(error,
            "korvex-intro: --pixels: this terminal shows no pixels that korvex-intro knows of (it did not answer the "
            "device attributes request within 5 s); the intro in text\n");
  // The drips ran their pass: the credits' text was drawn after the answer.
  EXPECT_NE(written.find("korvex"), std::string::npos);
}

}  // namespace
