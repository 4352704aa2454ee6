// The one exchange of --pixels with a pseudo-terminal playing the terminal:
// answers quick, late (as over a long link), in pieces, garbage or none;
// keys typed meanwhile put back for the shell, answers that come after the
// wait gave up read and dropped, and the settings back on every signal
// that ends the program during the wait.
#include "frontends/terminal/terminal_query.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/cli/command_line.h"
#include "support/pseudo_terminal.h"

namespace {

using test::PseudoTerminal;
using Clock = std::chrono::steady_clock;

constexpr char kKittyAnswers[] = "\x1b_Gi=4936001;OK\x1b\\\x1b_Gi=4936002,r=1;OK\x1b\\\x1b[?62;c";

std::string Queued(int fd) {
  int waiting = 0;
  ::ioctl(fd, FIONREAD, &waiting);
  std::string bytes(static_cast<std::size_t>(waiting), '\0');
  if (waiting > 0) {
    EXPECT_EQ(::read(fd, bytes.data(), bytes.size()), waiting);
  }
  return bytes;
}

int MsSince(Clock::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Plays the terminal: once the request has come (its last part, DA1),
// sends each piece after its delay from then.
struct Piece {
  int afterMs;
  std::string bytes;
};
std::thread Answer(const PseudoTerminal& pty, std::vector<Piece> pieces) {
  return std::thread([&pty, pieces] {
    std::string seen;
    while (seen.find("\x1b[c") == std::string::npos) {
      char buffer[256];
      const ssize_t got = ::read(pty.master, buffer, sizeof buffer);
      if (got <= 0) return;
      seen.append(buffer, static_cast<std::size_t>(got));
    }
    const auto asked = Clock::now();
    for (const Piece& piece : pieces) {
      std::this_thread::sleep_until(asked + std::chrono::milliseconds(piece.afterMs));
      pty.Type(piece.bytes);
    }
  });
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
  // TIOCSTI needs the terminal to be ours or CAP_SYS_ADMIN, and a kernel may
  // refuse it altogether (dev.tty.legacy_tiocsti=0).
  bool PushesBack() {
    EXPECT_TRUE(tty.EnterRunMode());  // no line editing: the byte readable at once
    const char probe = 'p';
    const bool pushes = ::ioctl(pty.terminalSide, TIOCSTI, &probe) == 0;
    const std::string probed = Queued(pty.terminalSide);
    tty.Restore();
    return pushes && probed == "p";
  }
  PseudoTerminal pty;
  terminal::Tty tty;
  terminal::LateAnswers late;
  const terminal::QueryPlan all{true, true, true};
};

TEST_F(QueryTerminal, TakesTheAnswersAndPutsTypedKeysBack) {
  if (!PushesBack()) GTEST_SKIP() << "this kernel refuses TIOCSTI here";
  // Typed ahead (a 'c' among them), then Konsole's answers, typed between
  // and after; all queued before the question, as a quick terminal's are.
  ASSERT_TRUE(pty.Type(std::string("ac") + "\x1b_Gi=4936001;OK\x1b\\" + "\x1b[4;476;880t" + "b" + "\x1b[?62;1;4c" + "x"));
  const terminal::TerminalAnswers answers = terminal::QueryTerminal(tty, all, late);
  ASSERT_TRUE(answers.deviceAttributes.has_value());
  EXPECT_EQ(*answers.deviceAttributes, "\x1b[?62;1;4c");
  EXPECT_TRUE(answers.kittyImages);
  EXPECT_FALSE(answers.kittyEdits);
  EXPECT_EQ(answers.textAreaWidthPx, 880);
  EXPECT_EQ(answers.textAreaHeightPx, 476);
  EXPECT_EQ(Queued(pty.terminalSide), "acbx");
  EXPECT_FALSE(late.Active());
  // What was asked (after the typed bytes' echo, before the question):
  // the size, the kitty probes, DA1 last.
  const std::string asked = pty.Written();
  const std::size_t size = asked.find("\x1b[14t");
  ASSERT_NE(size, std::string::npos);
  EXPECT_LT(size, asked.find("a=q,"));
  EXPECT_LT(asked.find("a=q,"), asked.find("a=f,"));
  EXPECT_EQ(asked.substr(asked.size() - 3), "\x1b[c");
}

TEST_F(QueryTerminal, ALateAnswerWithinTheWaitInOnePieceOrSeveral) {
  struct Row {
    const char* what;
    std::vector<Piece> pieces;
    bool kitty;
    std::string garbage;
  } rows[] = {
      {"300 ms", {{300, kKittyAnswers}}, true, ""},
      {"1 s", {{1000, kKittyAnswers}}, true, ""},
      {"3 s", {{3000, kKittyAnswers}}, true, ""},
      {"in pieces, cut inside each answer",
       {{100, "\x1b_Gi=4936"}, {200, "001;OK\x1b"}, {300, "\\\x1b_Gi=4936002,r=1;OK\x1b\\\x1b[?6"}, {400, "2;c"}},
       true, ""},
      {"garbage, then the answer", {{100, "\x1b[?1;2;$c\x1b[?62;c"}}, false, "\x1b[?1;2;$c"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PseudoTerminal rowPty;
    terminal::Tty rowTty;
    rowTty.Adopt(rowPty.terminalSide);
    std::string error;
    ASSERT_TRUE(rowTty.SaveSettings(error)) << error;
    terminal::LateAnswers rowLate;
    std::thread terminalSide = Answer(rowPty, row.pieces);
    const auto start = Clock::now();
    const terminal::TerminalAnswers answers = terminal::QueryTerminal(rowTty, all, rowLate);
    const int ms = MsSince(start);
    terminalSide.join();
    ASSERT_TRUE(answers.deviceAttributes.has_value());
    EXPECT_EQ(answers.kittyImages, row.kitty);
    EXPECT_EQ(answers.kittyEdits, row.kitty);
    EXPECT_EQ(cli::Escaped(answers.garbage), cli::Escaped(row.garbage));
    // Ended by the answer: soon after its last piece.
    EXPECT_GE(ms, row.pieces.back().afterMs);
    EXPECT_LT(ms, row.pieces.back().afterMs + 500);
    EXPECT_EQ(Queued(rowPty.terminalSide), "");
    EXPECT_FALSE(rowLate.Active());
  }
}

TEST_F(QueryTerminal, AnswersAfterTheWaitGaveUpAreDroppedAndTheKeysKept) {
  if (!PushesBack()) GTEST_SKIP() << "this kernel refuses TIOCSTI here";
  // The wait gives up at 200 ms; the answers come from 500 ms on, one cut
  // in two, with keys typed before and between them.
  std::thread terminalSide = Answer(pty, {{100, "a"},
                                          {500, "\x1b_Gi=4936001;OK\x1b\\\x1b_Gi=49"},
                                          {600, "36002,r=1;OK\x1b\\"},
                                          {700, "b"},
                                          {900, "\x1b[?62;c"}});
  const auto start = Clock::now();
  const terminal::TerminalAnswers answers = terminal::QueryTerminal(tty, all, late, 200);
  EXPECT_LT(MsSince(start), 450);
  EXPECT_FALSE(answers.deviceAttributes.has_value());
  EXPECT_TRUE(late.Active());
  // The run's keyboard, looking at the input meanwhile, counts the keys
  // alone.
  ASSERT_TRUE(tty.EnterRunMode());
  terminal::TtyKeyboard keyboard(pty.terminalSide, &late);
  while (late.Active() && MsSince(start) < 3000) {
    EXPECT_LE(keyboard.Count(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  terminalSide.join();
  EXPECT_FALSE(late.Active());
  EXPECT_EQ(keyboard.Count(), 2u);
  EXPECT_EQ(cli::Escaped(late.Keys()), "ab");
  EXPECT_EQ(Queued(pty.terminalSide), "");
  keyboard.TakeOne();
  EXPECT_EQ(late.Keys(), "b");
  // At the end the keys left go back for the shell, in order before those
  // typed since.
  pty.Type("c");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  late.GiveBack(pty.terminalSide);
  tty.Restore();
  EXPECT_EQ(Queued(pty.terminalSide), "bc");
}

void Ignored(int) {}

TEST_F(QueryTerminal, ATerminalThatSaysNothingCostsTheWaitAndNoMore) {
  // The handlers found before (the benchmark log's) are back after it.
  struct sigaction before {}, after {};
  before.sa_handler = Ignored;
  ::sigaction(SIGTERM, &before, nullptr);
  const auto start = Clock::now();
  const terminal::TerminalAnswers answers = terminal::QueryTerminal(tty, all, late, 300);
  const int ms = MsSince(start);
  ::sigaction(SIGTERM, nullptr, &after);
  ::signal(SIGTERM, SIG_DFL);
  EXPECT_EQ(after.sa_handler, &Ignored);
  EXPECT_FALSE(answers.deviceAttributes.has_value());
  EXPECT_EQ(answers.waitMs, 300);
  EXPECT_GE(ms, 300);
  EXPECT_LT(ms, 700);
}

bool CanonicalWithEcho(int fd) {
  termios settings{};
  return ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) != 0 && (settings.c_lflag & ECHO) != 0;
}

TEST(QueryTerminalSignals, EverySignalThatEndsTheProgramDuringTheWaitPutsTheSettingsBack) {
  // kill's signals, and Ctrl-\ and Ctrl-C typed (the terminal's SIGQUIT and
  // SIGINT in the run's settings), to a process whose controlling terminal
  // the pseudo-terminal is, while it waits for an answer that never comes.
  struct Row {
    const char* what;
    int signalNumber;
    const char* typed;  // nullptr: sent by kill
  } rows[] = {{"SIGTERM", SIGTERM, nullptr}, {"SIGINT", SIGINT, nullptr},     {"SIGQUIT", SIGQUIT, nullptr},
              {"SIGHUP", SIGHUP, nullptr},   {"Ctrl-\\ typed", SIGQUIT, "\x1c"}, {"Ctrl-C typed", SIGINT, "\x03"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PseudoTerminal pty;
    ASSERT_GE(pty.terminalSide, 0);
    ASSERT_TRUE(CanonicalWithEcho(pty.terminalSide));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setsid();
      ::ioctl(pty.terminalSide, TIOCSCTTY, 0);
      terminal::Tty tty;
      tty.Adopt(::dup(pty.terminalSide));
      std::string error;
      if (!tty.SaveSettings(error)) ::_exit(3);
      terminal::LateAnswers late;
      terminal::QueryTerminal(tty, {true, true, true}, late, 10'000);
      ::_exit(4);  // the wait ran out: the signal did not end it
    }
    // The request written: it is waiting, in the run's settings.
    std::string seen;
    while (seen.find("\x1b[c") == std::string::npos) {
      char buffer[256];
      const ssize_t got = ::read(pty.master, buffer, sizeof buffer);
      ASSERT_GT(got, 0);
      seen.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_FALSE(CanonicalWithEcho(pty.terminalSide));
    if (row.typed == nullptr) {
      ::kill(child, row.signalNumber);
    } else {
      pty.Type(row.typed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), row.signalNumber);
    EXPECT_TRUE(CanonicalWithEcho(pty.terminalSide));
  }
}

}  // namespace
