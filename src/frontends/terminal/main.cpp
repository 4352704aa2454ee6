// korvex-intro: the intro on the host's clock in the controlling terminal,
// whose top-left 80x25 cells are the PC's screen.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "host/output/output_file.h"
#include "frontends/terminal/bench_log.h"
#include "frontends/terminal/loop_play.h"
#include "frontends/terminal/options.h"
#include "pc/model/paced_clock.h"
#include "frontends/terminal/terminal_environment.h"
#include "frontends/terminal/terminal_screen.h"
#include "frontends/terminal/terminal_session.h"
#include "frontends/terminal/terminfo.h"
#include "frontends/terminal/tty.h"
#include "program/intro/entry.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/real_clock.h"

namespace {

constexpr int kCannotRun = 1;

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-intro: %s\n", message.c_str());
  return kCannotRun;
}


}  // namespace

int main(int argc, char** argv) {
  terminal::IntroOptions options;
  const cli::CommandLine commandLine = terminal::DeclareCommandLine(options);
  if (const std::optional<int> exit = commandLine.Conclude(commandLine.Parse(argc, argv), terminal::HelpText())) {
    return *exit;
  }
  std::string error;

  // The benchmark log's path is checked before anything else is done.
  const char* benchPath = std::getenv("KORVEX_BENCH_LOG");
  const bool benchmarking = benchPath != nullptr && benchPath[0] != '\0';
  output::OutputFile benchFile;
  if (benchmarking && !benchFile.Open(benchPath, error)) return Fail(error);
  // Its temporary file goes with SIGINT, SIGTERM, SIGHUP and SIGPIPE before
  // and after the run; during the run the terminal's own handlers remove it.
  if (benchmarking) output::RemoveTemporaryFilesOnSignals();

  terminal::Tty tty;
  if (!tty.Open(error)) return Fail(error);
  const terminal::TerminalEnvironment environment = terminal::TerminalEnvironment::OfThisProcess();
  const terminal::TerminalChoice choice = terminal::ChooseRendering(
      environment, options.colours, [&tty](std::string_view term) { return terminal::LookUpTerminfo(term, tty.Fd()); });
  if (!choice.usable) return Fail(choice.whyNot);
  if (!tty.WaitForForeground(error)) return Fail(error);
  if (!tty.Lock(error)) return Fail(error);
  terminal::TerminalSize size;
  if (!tty.Size(size)) size = {};
  if (size.columns < terminal::kMinimumColumns || size.rows < terminal::kMinimumRows) {
    return Fail("needs a terminal of at least 80x24; this one is " + std::to_string(size.columns) + "x" +
                std::to_string(size.rows));
  }
  if (!tty.SaveSettings(error)) return Fail(error);

  terminal::BenchLog log;
  const cli::PlayOptions& play = options.play;
  // Each run on a fresh PC, with a clock that starts with it.
  struct Pc {
    model::RealClock realClock;
    model::PacedClock clock;
    terminal::TtyKeyboard typed;        // the keys typed, looked into
    model::BufferedKeyboard ownKeys;    // loop play: keys typed are no keystrokes
    model::Machine machine;
    Pc(int ttyFd, bool loop, terminal::BenchLog* log)
        : clock(realClock, log), typed(ttyFd), machine(clock, loop ? static_cast<model::Keyboard&>(ownKeys) : typed) {}
  };
  const auto newPc = [&] {
    auto pc = std::make_unique<Pc>(tty.Fd(), play.loop, benchmarking ? &log : nullptr);
    pc->machine.EndAfterPasses(play.Passes());
    return pc;
  };
  std::unique_ptr<Pc> pc = newPc();
  std::int64_t runUs = 0;
  int exitCode = 0;
  {
    terminal::TerminalSession session(tty, pc->machine, play.loop);
    if (!session.Enter()) return Fail("cannot set the terminal's mode");
    for (;;) {
      terminal::TerminalScreen screen(pc->machine, session, choice.options, pc->clock, benchmarking ? &log : nullptr);
      pc->machine.AddObserver(&screen);
      terminal::StopOnKey stopOnKey(tty.Fd(), pc->machine);
      if (play.loop) pc->machine.AddObserver(&stopOnKey);
      exitCode = pc->machine.Run(IntroMain);
      runUs = pc->realClock.NowUs();
      if (!play.loop || exitCode != 0 || stopOnKey.Stopped()) break;
      const terminal::PauseEnd pause =
          terminal::StandCredits(tty.Fd(), pc->machine, play.PauseMs(), [&screen] { screen.Idle(); });
      if (pause == terminal::PauseEnd::kKey) break;
      if (pause == terminal::PauseEnd::kCtrlBreak) {
        exitCode = cli::kCtrlBreakExitCode;
        break;
      }
      // The handlers move to the next PC before this one goes.
      std::unique_ptr<Pc> next = newPc();
      session.Serve(next->machine);
      pc = std::move(next);
    }
  }
  if (benchmarking) output::RemoveTemporaryFilesOnSignals();
  if (benchmarking && !log.Save(benchFile, runUs, error)) std::fprintf(stderr, "korvex-intro: %s\n", error.c_str());
  return exitCode;
}
