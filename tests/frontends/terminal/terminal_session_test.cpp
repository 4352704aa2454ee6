#include "frontends/terminal/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "pc/model/virtual_clock.h"
#include "support/pseudo_terminal.h"

namespace {

using test::PseudoTerminal;

bool Canonical(int fd) {
  termios settings{};
  return ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) != 0;
}

void (*HandlerOf(int signalNumber))(int) {
  struct sigaction action {};
  ::sigaction(signalNumber, nullptr, &action);
  return action.sa_handler;
}

struct VirtualPc {
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine{clock, keyboard};
};

TEST(TerminalSession, ItsEndPutsBackSettingsCursorAndColoursAndForgetsTheMachine) {
  for (const bool handedBack : {false, true}) {
    PseudoTerminal pty;
    ASSERT_GE(pty.terminalSide, 0) << "no pseudo-terminal";
    const int fd = pty.terminalSide;
    terminal::Tty tty;
    tty.Adopt(fd);
    std::string error;
    ASSERT_TRUE(tty.SaveSettings(error)) << error;
    ASSERT_TRUE(Canonical(fd));
    {
      VirtualPc pc;
      terminal::TerminalSession session(tty, pc.machine);
      ASSERT_TRUE(session.Enter());
      EXPECT_FALSE(Canonical(fd));
      EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
      EXPECT_NE(HandlerOf(SIGHUP), SIG_DFL);
      if (handedBack) session.HandedBack();
    }  // the session goes before the machine
    EXPECT_TRUE(Canonical(fd)) << "settings put back, handed back: " << handedBack;
    EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_DFL);
    EXPECT_EQ(HandlerOf(SIGSEGV), SIG_DFL);
    // Without the screen's own hand-back, the session ends synchronized
    // output, resets the colours and shows the cursor; after it, nothing.
    EXPECT_EQ(pty.Written(), handedBack ? "" : "\x1b[?2026l\x1b[0m\x1b[?25h") << handedBack;
  }
}

// Ctrl-Z stops a job's other processes at once (a shell that runs the
// intro), so fg's SIGCONT may come before the intro has acted on its
// SIGTSTP: it then goes on without a stop of its own, which nothing would
// continue. A Ctrl-Z alone stops it until it is continued. In a child of its
// own process group, where stop signals act (the test's may be orphaned).
TEST(TerminalSession, ACtrlZStopsOnceAndNotAfterTheJobWasContinued) {
  for (const bool continuedFirst : {true, false}) {
    SCOPED_TRACE(continuedFirst ? "continued before it was acted on" : "Ctrl-Z alone");
    const pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      PseudoTerminal pty;
      terminal::Tty tty;
      tty.Adopt(pty.terminalSide);
      std::string error;
      if (pty.terminalSide < 0 || !tty.SaveSettings(error)) ::_exit(2);
      VirtualPc pc;
      terminal::TerminalSession session(tty, pc.machine);
      if (!session.Enter()) ::_exit(2);
      ::raise(SIGTSTP);  // noted by the handler
      if (continuedFirst) ::raise(SIGCONT);
      bool handedOver = false;
      session.ServiceJobControl([&handedOver] { handedOver = true; });
      ::_exit(handedOver && !Canonical(pty.terminalSide) ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    if (continuedFirst) {
      EXPECT_FALSE(WIFSTOPPED(status)) << "stopped itself after it was continued, by " << WSTOPSIG(status);
    } else {
      EXPECT_TRUE(WIFSTOPPED(status)) << "Ctrl-Z did not stop it";
    }
    if (WIFSTOPPED(status)) {
      ::kill(child, SIGCONT);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// The lock is the terminal's own: a second open of one terminal is refused
// while the first holds it, another terminal is not.
TEST(TerminalLock, OneTerminalOneRunOthersFree) {
  PseudoTerminal one, other;
  ASSERT_GE(one.terminalSide, 0) << "no pseudo-terminal";
  ASSERT_GE(other.terminalSide, 0) << "no pseudo-terminal";
  std::string error;
  auto first = std::make_unique<terminal::Tty>();
  first->Adopt(::dup(one.terminalSide));
  ASSERT_TRUE(first->Lock(error)) << error;
  terminal::Tty second;
  second.Adopt(::open(::ptsname(one.master), O_RDWR | O_NOCTTY));
  EXPECT_FALSE(second.Lock(error));
  EXPECT_EQ(error, "this terminal is in use by another korvex-intro");
  terminal::Tty elsewhere;
  elsewhere.Adopt(::dup(other.terminalSide));
  EXPECT_TRUE(elsewhere.Lock(error)) << error;
  first.reset();
  EXPECT_TRUE(second.Lock(error)) << "free once the first run has gone: " << error;
}

}  // namespace
