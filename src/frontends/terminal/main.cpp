// korvex-intro: the intro on the host's clock in the controlling terminal,
// whose top-left 80x25 cells are the PC's screen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontends/terminal/bench_log.h"
#include "frontends/common/colour_mode.h"
#include "frontends/terminal/paced_clock.h"
#include "frontends/terminal/signals.h"
#include "frontends/terminal/terminal_screen.h"
#include "frontends/terminal/tty.h"
#include "intro/intro.h"
#include "pc/model/machine.h"
#include "pc/model/real_clock.h"

namespace {

constexpr int kCannotRun = 1;

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-intro: %s\n", message.c_str());
  return kCannotRun;
}

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void RunIntro() { IntroMain(); }

}  // namespace

int main() {
  terminal::Tty tty;
  std::string error;
  if (!tty.Open(error) || !tty.WaitForForeground(error)) return Fail(error);
  terminal::TerminalSize size;
  if (!tty.Size(size)) size = {};
  if (size.columns < model::kColumns || size.rows < model::kRows) {
    return Fail("needs a terminal of at least 80x25; this one is " + std::to_string(size.columns) + "x" +
                std::to_string(size.rows));
  }
  if (!tty.SaveSettings(error)) return Fail(error);

  const char* benchPath = std::getenv("KORVEX_BENCH_LOG");
  const bool benchmarking = benchPath != nullptr && benchPath[0] != '\0';
  model::RealClock realClock;
  terminal::BenchLog log;
  terminal::PacedClock clock(realClock, benchmarking ? &log : nullptr);

  terminal::TtyKeyboard keyboard(tty.Fd());
  model::Machine machine(clock, keyboard);
  terminal::InstallSignalHandlers(machine, tty.Fd(), tty.Found());
  const frontend::TerminalEnvironment environment{Environment("TERM"), Environment("COLORTERM"),
                                                  Environment("VTE_VERSION"), Environment("XTERM_VERSION")};
  terminal::TerminalScreen screen(machine, tty, frontend::RenderOptionsFor(environment), clock,
                                  benchmarking ? &log : nullptr);
  machine.AddObserver(&screen);
  realClock.SetInterruptHook([&screen] { screen.Service(); });
  if (!tty.EnterRunMode()) {
    terminal::SignalsTerminalRestored();
    return Fail("cannot set the terminal's mode");
  }

  const int exitCode = machine.Run(RunIntro);

  tty.Restore();
  terminal::SignalsTerminalRestored();
  if (benchmarking && !log.Save(benchPath, realClock.NowUs(), error)) std::fprintf(stderr, "korvex-intro: %s\n", error.c_str());
  return exitCode;
}
