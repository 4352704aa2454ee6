#include <gtest/gtest.h>
#include <termios.h>

#include "frontends/terminal/tty.h"

namespace {

// Settings as a shell leaves them (cooked, echoing, with flow control).
termios Cooked() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
  t.c_cc[VINTR] = 0x03;
  t.c_cc[VQUIT] = 0x1C;
  t.c_cc[VSUSP] = 0x1A;
  t.c_cc[VMIN] = 1;
  return t;
}

TEST(RunSettings, KeysArriveAsBytesButQuitAndSuspendStaySignals) {
  const termios found = Cooked();
  const termios run = terminal::RunSettings(found);
  EXPECT_EQ(run.c_lflag & (ICANON | ECHO), 0u) << "no line editing, no echo";
  EXPECT_NE(run.c_lflag & ISIG, 0u) << "Ctrl-\\ and Ctrl-Z still signal";
  EXPECT_NE(run.c_lflag & NOFLSH, 0u) << "a signal character must not flush the typed keys";
  EXPECT_EQ(run.c_iflag & IXON, 0u) << "Ctrl-S and Ctrl-Q are keys";
  EXPECT_EQ(run.c_cc[VINTR], _POSIX_VDISABLE) << "Ctrl-C is a key";
  EXPECT_EQ(run.c_cc[VQUIT], 0x1C);
  EXPECT_EQ(run.c_cc[VSUSP], 0x1A);
  // Output processing and the input mapping stay as found.
  EXPECT_EQ(run.c_oflag, found.c_oflag);
  EXPECT_EQ(run.c_iflag | IXON, found.c_iflag);
}

}  // namespace
