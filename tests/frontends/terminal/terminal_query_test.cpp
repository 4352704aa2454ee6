// The one exchange of --pixels with a pseudo-terminal playing the terminal:
// the answers taken, keys typed before them put back for the shell.
#include "frontends/terminal/terminal_query.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/pseudo_terminal.h"

namespace {

using test::PseudoTerminal;

std::string Queued(int fd) {
  int waiting = 0;
  ::ioctl(fd, FIONREAD, &waiting);
  std::string bytes(static_cast<std::size_t>(waiting), '\0');
  if (waiting > 0) {
    EXPECT_EQ(::read(fd, bytes.data(), bytes.size()), waiting);
  }
  return bytes;
}

// The pseudo-terminal's terminal side as the intro's terminal, its
// settings saved.
class QueryTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty.terminalSide, 0) << "no pseudo-terminal";
    tty.Adopt(pty.terminalSide);
    std::string error;
    ASSERT_TRUE(tty.SaveSettings(error)) << error;
  }
  PseudoTerminal pty;
  terminal::Tty tty;
};

TEST_F(QueryTerminal, TakesTheAnswersAndPutsTypedKeysBack) {
  // TIOCSTI needs the terminal to be ours or CAP_SYS_ADMIN, and a kernel may
  // refuse it altogether (dev.tty.legacy_tiocsti=0): asked first.
  ASSERT_TRUE(tty.EnterRunMode());  // no line editing: the byte readable at once
  const char probe = 'p';
  const bool pushes = ::ioctl(pty.terminalSide, TIOCSTI, &probe) == 0;
  const std::string probed = Queued(pty.terminalSide);
  tty.Restore();
  if (!pushes) GTEST_SKIP() << "this kernel refuses TIOCSTI here";
  ASSERT_EQ(probed, "p");
  // Typed ahead, then mlterm's answers, then typed again; all queued before
  // the question, as a quick terminal's answer is.
  ASSERT_TRUE(pty.Type(std::string("ab") + "\x1b[4;456;800t" + "\x1b[?63;1;2;3;4;6;7;15;18;22;29c" + "x"));
  const terminal::TerminalAnswers answers = terminal::QueryTerminal(tty, true);
  ASSERT_TRUE(answers.deviceAttributes.has_value());
  EXPECT_EQ(*answers.deviceAttributes, "\x1b[?63;1;2;3;4;6;7;15;18;22;29c");
  EXPECT_EQ(answers.textAreaWidthPx, 800);
  EXPECT_EQ(answers.textAreaHeightPx, 456);
  EXPECT_EQ(Queued(pty.terminalSide), "abx");
}

TEST_F(QueryTerminal, ATerminalThatSaysNothingCostsTheTimeoutAndNoMore) {
  const auto start = std::chrono::steady_clock::now();
  const terminal::TerminalAnswers answers = terminal::QueryTerminal(tty, false, 100);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(answers.deviceAttributes.has_value());
  EXPECT_GE(ms, 100);
  EXPECT_LT(ms, 400);
}

}  // namespace
