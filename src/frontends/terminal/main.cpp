// korvex-intro: the intro on the host's clock in the controlling terminal,
// whose top-left 80x25 cells are the PC's screen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "host/output/output_file.h"
#include "frontends/terminal/bench_log.h"
#include "frontends/terminal/key_waits.h"
#include "frontends/terminal/options.h"
#include "frontends/terminal/pixel_setup.h"
#include "pc/model/paced_clock.h"
#include "frontends/terminal/terminal_environment.h"
#include "frontends/terminal/terminal_screen.h"
#include "frontends/terminal/terminal_session.h"
#include "frontends/terminal/terminfo.h"
#include "frontends/terminal/tty.h"
#include "host/play/loop_play.h"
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

// Each run on a fresh PC, with a clock that starts with it.
struct Pc {
  model::RealClock realClock;
  model::PacedClock clock;
  terminal::TtyKeyboard typed;        // the keys typed, looked into
  model::BufferedKeyboard ownKeys;    // loop play: keys typed are no keystrokes
  model::Machine machine;
  Pc(int ttyFd, bool loop, terminal::BenchLog* log, terminal::LateAnswers& late)
      : clock(realClock, log), typed(ttyFd, &late), machine(clock, loop ? static_cast<model::Keyboard&>(ownKeys) : typed) {}
};

// The terminal's part in playing: its screen on each PC, the keys typed,
// and waits that poll the terminal and keep up job control and resizing.
class TerminalPlay final : public play::LoopFrontend {
 public:
  TerminalPlay(std::unique_ptr<Pc>& pc, terminal::TerminalSession& session, terminal::Painter& painter, bool loop,
               terminal::BenchLog* log, terminal::LateAnswers& late)
      : pc_(pc), session_(session), painter_(painter), loop_(loop), log_(log), late_(late) {
    Watch();
  }

  model::Machine& NextPc() override {
    // The handlers move to the next PC before this one goes.
    auto next = std::make_unique<Pc>(session_.TheTty().Fd(), loop_, log_, late_);
    session_.Serve(next->machine);
    pc_ = std::move(next);
    Watch();
    return pc_->machine;
  }
  void RunEnded(const model::Machine&) override { runUs_ = pc_->realClock.NowUs(); }
  bool TakeKey() override { return terminal::TakeTypedKeys(session_.TheTty().Fd(), &late_); }
  void Wait(std::int64_t ms) override {
    constexpr std::int64_t kSliceMs = 20;
    screen_->Idle();
    terminal::WaitForInput(session_.TheTty().Fd(), static_cast<int>(ms < kSliceMs ? ms : kSliceMs));
  }
  std::int64_t NowMs() override { return terminal::MonotonicMs(); }

  // How long the last run took, for the benchmark log.
  std::int64_t RunUs() const { return runUs_; }

 private:
  void Watch() {
    screen_.emplace(pc_->machine, session_, painter_, pc_->clock, log_);
    pc_->machine.AddObserver(&*screen_);
  }

  std::unique_ptr<Pc>& pc_;
  terminal::TerminalSession& session_;
  terminal::Painter& painter_;
  bool loop_;
  terminal::BenchLog* log_;
  terminal::LateAnswers& late_;
  std::optional<terminal::TerminalScreen> screen_;
  std::int64_t runUs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  terminal::IntroOptions options;
  const cli::CommandLine commandLine = terminal::DeclareCommandLine(options);
  if (const std::optional<int> exit = commandLine.Conclude(commandLine.Parse(argc, argv), terminal::HelpText(commandLine))) {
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
  terminal::LateAnswers late;
  std::string whyText;
  const std::unique_ptr<terminal::Painter> painter =
      terminal::ChoosePainter(tty, environment, options.pixels, choice.options, size, late, whyText);
  if (!whyText.empty()) std::fprintf(stderr, "korvex-intro: %s\n", whyText.c_str());

  terminal::BenchLog log;
  const cli::PlayOptions& play = options.play;
  std::unique_ptr<Pc> pc = std::make_unique<Pc>(tty.Fd(), play.loop, benchmarking ? &log : nullptr, late);
  std::int64_t runUs = 0;
  int exitCode = 0;
  {
    terminal::TerminalSession session(tty, pc->machine, play.loop);
    if (!session.Enter()) return Fail("cannot set the terminal's mode");
    TerminalPlay frontend(pc, session, *painter, play.loop, benchmarking ? &log : nullptr, late);
    exitCode = play::Play(play, IntroMain, pc->machine, frontend);
    runUs = frontend.RunUs();
    // Still in the run's settings, so the kernel echoes none of them.
    late.GiveBack(tty.Fd());
  }
  // The line was cleared away with the screen at the start: again below
  // the last screen, where the shell's prompt comes.
  if (!whyText.empty() && terminal::SameTerminal(STDERR_FILENO, tty.Fd())) {
    std::fprintf(stderr, "korvex-intro: %s\n", whyText.c_str());
  }
  if (benchmarking) output::RemoveTemporaryFilesOnSignals();
  if (benchmarking && !log.Save(benchFile, runUs, error)) std::fprintf(stderr, "korvex-intro: %s\n", error.c_str());
  return exitCode;
}
