// Loop play as a frontend sees it, with a fake frontend: its clock moves only
// when it is asked to wait, keys and Ctrl-Breaks come at scripted moments,
// and the program is a stand-in for the intro's drips (a pass of 100 ms,
// then a key test; a key ends it).
#include "host/play/loop_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/model/keyboard.h"
#include "pc/model/virtual_clock.h"
#include "pc/pc.h"

namespace {

constexpr std::uint16_t kPassMs = 100;
constexpr int kGiveUpPasses = 1000;  // a run that no key would end
constexpr int kGaveUp = 99;

// What the stand-in program saw, run by run.
// One run that ends with an exit code of its own; the others end with 0.
struct RunCode {
  std::size_t run = 0;  // 1-based; 0: none
  int exitCode = 0;
};

struct Runs {
  std::vector<int> passes;  // key tests made in each run
  RunCode code = {};
};
Runs* g_runs = nullptr;

void Drips() {
  g_runs->passes.push_back(0);
  const std::size_t run = g_runs->passes.size();
  for (;;) {
    pc::WaitMs(kPassMs);
    if (++g_runs->passes.back() == kGiveUpPasses) pc::Terminate(kGaveUp);
    if (pc::KeystrokeWaiting()) {
      pc::ReadKeystroke();
      break;
    }
  }
  pc::Terminate(static_cast<std::uint8_t>(run == g_runs->code.run ? g_runs->code.exitCode : 0));
}

// A moment in a run (on that run's PC clock) or in a pause (from its start).
struct Moment {
  int index = 0;  // 1-based run or pause; 0: never
  std::int64_t atMs = 0;
};

struct Script {
  RunCode code = {};
  Moment keyInRun = {};
  Moment keyInPause = {};
  Moment breakInPause = {};
  bool keyBeforePlay = false;  // typed ahead, before the play began
};

class FakeFrontend final : public play::LoopFrontend {
 public:
  FakeFrontend(const Script& script, bool loop) : script_(script), loop_(loop), keyTyped_(script.keyBeforePlay) {
    Fresh();
  }

  model::Machine& First() { return pcs_.back()->machine; }
  int PcsMade() const { return static_cast<int>(pcs_.size()); }
  std::int64_t PausedMs() const { return pausedMs_; }
  int RunsEnded() const { return runsEnded_; }

  model::Machine& NextPc() override {
    EXPECT_TRUE(pcs_.back()->machine.Ended()) << "a fresh PC before the last run ended";
    if (PcsMade() == kRunaway) ADD_FAILURE() << "loop play went on with no key";
    Fresh();
    return pcs_.back()->machine;
  }
  void RunEnded(const model::Machine& machine) override {
    ++runsEnded_;
    EXPECT_EQ(&machine, &pcs_.back()->machine);
    pauses_ = runsEnded_;
    pauseStartMs_ = nowMs_;
    Deliver();
  }
  bool TakeKey() override {
    const bool key = keyTyped_ || PcsMade() > kRunaway;
    keyTyped_ = false;
    return key;
  }
  void Wait(std::int64_t ms) override {
    EXPECT_GT(ms, 0);
    // At most `ms`, and, as a frontend's wait may, sooner: in slices of
    // kSliceMs and no further than the next scripted moment.
    std::int64_t untilMs = nowMs_ + std::min(ms, kSliceMs);
    for (const Moment& m : {script_.keyInPause, script_.breakInPause}) {
      const std::int64_t atMs = pauseStartMs_ + m.atMs;
      if (m.index == pauses_ && atMs > nowMs_ && atMs < untilMs) untilMs = atMs;
    }
    pausedMs_ += untilMs - nowMs_;
    nowMs_ = untilMs;
    Deliver();
  }
  std::int64_t NowMs() override { return nowMs_; }

 private:
  struct Pc {
    model::VirtualClock clock;
    model::BufferedKeyboard keyboard;
    model::Machine machine{clock, keyboard};
  };

  static constexpr int kRunaway = 20;
  static constexpr std::int64_t kSliceMs = 45;

  // What the script has for this moment of the pause.
  void Deliver() {
    const std::int64_t inPauseMs = nowMs_ - pauseStartMs_;
    if (script_.keyInPause.index == pauses_ && script_.keyInPause.atMs == inPauseMs) keyTyped_ = true;
    if (script_.breakInPause.index == pauses_ && script_.breakInPause.atMs == inPauseMs) {
      pcs_.back()->machine.RequestCtrlBreak();
    }
  }

  void Fresh() {
    pcs_.push_back(std::make_unique<Pc>());
    Pc& pc = *pcs_.back();
    if (script_.keyInRun.index == PcsMade()) {
      pc.clock.Schedule(script_.keyInRun.atMs * 1000, [this, &pc] {
        // In loop play a key is the frontend's; otherwise it is the PC's keystroke.
        if (loop_) {
          keyTyped_ = true;
        } else {
          pc.machine.RequestKeystroke(model::kEnterKeystroke);
        }
      });
    }
  }

  const Script& script_;
  bool loop_;
  std::vector<std::unique_ptr<Pc>> pcs_;
  std::int64_t nowMs_ = 0;
  std::int64_t pausedMs_ = 0;
  std::int64_t pauseStartMs_ = 0;
  int pauses_ = 0;  // the pause under way (or last): after that many runs
  int runsEnded_ = 0;
  bool keyTyped_;
};

struct Case {
  std::string name;
  cli::PlayOptions options;
  Script script;
  std::vector<int> passes;  // key tests in each run
  std::int64_t pausedMs;
  int exitCode;
};

// The options' meaning (korvex-intro --help): without --loop one run, ended
// after --passes or by a key; with --loop three passes a run unless
// --passes says otherwise, the credits standing five seconds unless --pause
// says otherwise; a key ends loop play with 0, a Ctrl-Break between runs with
// the intro's Ctrl-Break code 255.
const std::vector<Case> kCases = {
    {"one run of its passes", {2, false, -1}, {}, {2}, 0, 0},
    {"one run until a key", {0, false, -1}, {.keyInRun = {1, 250}}, {3}, 0, 0},
    {"the pause of a single run is not stood", {1, false, 3000}, {}, {1}, 0, 0},
    {"three passes a run and five seconds between, until a key in the pause",
     {0, true, -1}, {.keyInPause = {3, 1200}}, {3, 3, 3}, 5000 + 5000 + 1200, 0},
    {"the passes asked for in each run", {5, true, -1}, {.keyInPause = {2, 0}}, {5, 5}, 5000, 0},
    {"a key in a run stops it at once and ends the play",
     {0, true, 2000}, {.keyInRun = {3, 150}}, {3, 3, 2}, 2000 + 2000, 0},
    {"pause 0: the next run at once", {1, true, 0}, {.keyInRun = {4, 50}}, {1, 1, 1, 1}, 0, 0},
    {"Ctrl-Break in the pause ends with the break code", {0, true, -1}, {.breakInPause = {2, 2500}}, {3, 3},
     5000 + 2500, 255},
    {"Ctrl-Break at the pause's last moment still counts", {0, true, 1000}, {.breakInPause = {1, 1000}}, {3},
     1000, 255},
    {"a key typed before the play began is dropped", {1, true, 0}, {.keyInRun = {2, 50}, .keyBeforePlay = true},
     {1, 1}, 0, 0},
    {"a run that ends with a code of its own ends the play with it", {0, true, -1}, {.code = {2, 3}}, {3, 3}, 5000, 3},
};

TEST(LoopPlay, RunsPausesAndEndsAsTheOptionsAndInputSay) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Runs runs{{}, c.script.code};
    g_runs = &runs;
    FakeFrontend frontend(c.script, c.options.loop);
    const int exitCode = play::Play(c.options, Drips, frontend.First(), frontend);
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(runs.passes, c.passes);
    EXPECT_EQ(frontend.PcsMade(), static_cast<int>(c.passes.size())) << "one fresh PC a run";
    EXPECT_EQ(frontend.RunsEnded(), static_cast<int>(c.passes.size()));
    EXPECT_EQ(frontend.PausedMs(), c.pausedMs);
    g_runs = nullptr;
  }
}

}  // namespace
