// Whole runs of the intro on the virtual clock, read back from the trace and
// the final screen.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "frontends/recorder/record_run.h"
#include "program/intro/intro.h"
#include "support/modelled_pc.h"

namespace {

struct Event {
  std::int64_t us;
  std::string name;
  std::vector<std::string> args;
};

struct RecordedRun {
  recorder::RunResult result;
  std::vector<Event> events;

  std::uint8_t Char(int column, int row) const {
    return static_cast<std::uint8_t>(result.bin[static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2)]);
  }
  std::uint8_t Attr(int column, int row) const {
    return static_cast<std::uint8_t>(result.bin[static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2 + 1)]);
  }
  std::vector<const Event*> All(const std::string& name) const {
    std::vector<const Event*> found;
    for (const Event& e : events) {
      if (e.name == name) found.push_back(&e);
    }
    return found;
  }
  const Event& Last(const std::string& name) const { return *All(name).back(); }
};

std::int64_t Us(const std::string& ms) { return *cli::Decimal(ms, 3, recorder::kMaxTimeMs); }

RecordedRun Record(recorder::Options options) {
  options.tracePath = "trace";  // ask for the trace; nothing is written here
  RecordedRun run;
  run.result = recorder::RecordRun(options);
  std::istringstream lines(run.result.trace);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    Event event;
    std::string time;
    words >> time >> event.name;
    event.us = Us(time);
    for (std::string word; words >> word;) event.args.push_back(word);
    run.events.push_back(event);
  }
  return run;
}

recorder::Options KeysAt(std::vector<std::string> times) {
  recorder::Options options;
  for (const std::string& t : times) options.keyAtUs.push_back(Us(t));
  return options;
}

// Virtual times of the phases with a key waiting from the start.
constexpr std::int64_t kStartupUs = 109850;
constexpr std::int64_t kFirstKeyTestUs = kStartupUs + (512 + 1196 + 1704) * 1000;
constexpr std::int64_t kTransitionUs = 512 * 1000;

void ExpectBlankRows(const RecordedRun& run, int first, int last) {
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(run.Char(column, row), ' ') << column << "," << row;
      ASSERT_EQ(run.Attr(column, row), 0x07) << column << "," << row;
    }
  }
}

TEST(WholeRun, NormalRunEndsOnTheCreditsWithTheKeyStillWaiting) {
  const RecordedRun run = Record(recorder::Options{});
  EXPECT_EQ(run.result.exitCode, 0);
  ASSERT_EQ(run.All("key").size(), 1u);
  EXPECT_EQ(run.Last("key").us, kFirstKeyTestUs);
  EXPECT_EQ(run.Last("key").args[0], "1");
  EXPECT_EQ(run.Last("exit").us, kFirstKeyTestUs + kTransitionUs);
  EXPECT_EQ(run.Last("exit").args[0], "0");
  EXPECT_EQ(run.Last("keys").args[0], "1");

  ExpectBlankRows(run, 1, 2);
  ExpectBlankRows(run, 8, 25);  // row 12, where the cursor ends, included
  EXPECT_EQ(run.Char(48, 4), 'C');  // "CD" of the credit lines
  EXPECT_EQ(run.Attr(48, 4), 0x04);

  EXPECT_EQ(run.Last("cursor").args, (std::vector<std::string>{"1", "12"}));
  EXPECT_EQ(run.Last("shape").args, (std::vector<std::string>{"05", "06"}));

  // Every DAC write is to entries 0-63, and the last write of each restores
  // the palette the run began with.
  std::vector<std::vector<std::string>> lastWrite(64);
  for (const Event* dac : run.All("dac")) {
    const int index = std::stoi(dac->args[0]);
    ASSERT_LT(index, 64);
    lastWrite[static_cast<std::size_t>(index)] = {dac->args[1], dac->args[2], dac->args[3]};
  }
  for (int i = 0; i < 64; ++i) {
    const model::Rgb6 start = model::TextModePaletteEntry(i);
    EXPECT_EQ(lastWrite[static_cast<std::size_t>(i)],
              (std::vector<std::string>{std::to_string(start.red), std::to_string(start.green),
                                        std::to_string(start.blue)}))
        << "entry " << i;
  }
}

TEST(WholeRun, TheKeyEndsTheLoopAfterTheCurrentPass) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    int passes;
  } cases[] = {
      {"key during the opening transition", {"400"}, 1},
      {"key during the fill phase", {"1000"}, 1},
      {"key during the first pass", {"3000"}, 1},
      {"key at the moment of the first test", {"3521.850"}, 1},
      {"key just after the first test", {"3521.851"}, 2},
      {"key during the second pass", {"4021.85"}, 2},
      {"several keys, the first ends the loop", {"2000", "2500.5", "6000"}, 1},
  };
  for (const auto& c : cases) {
    const RecordedRun run = Record(KeysAt(c.keys));
    EXPECT_EQ(run.result.exitCode, 0) << c.what;
    const auto tests = run.All("key");
    ASSERT_EQ(tests.size(), static_cast<std::size_t>(c.passes)) << c.what;
    for (std::size_t i = 0; i < tests.size(); ++i) {
      EXPECT_EQ(tests[i]->us, kFirstKeyTestUs + static_cast<std::int64_t>(i) * 1704000) << c.what;
      EXPECT_EQ(tests[i]->args[0], i + 1 == tests.size() ? "1" : "0") << c.what;
    }
    // Keys pressed before the end stay waiting; later ones never arrive.
    std::size_t pressedBeforeEnd = 0;
    for (const std::string& k : c.keys) pressedBeforeEnd += Us(k) <= run.Last("exit").us ? 1 : 0;
    EXPECT_EQ(run.Last("keys").args[0], std::to_string(pressedBeforeEnd)) << c.what;
  }
}

// --passes N is the run of a keystroke arriving at the N-th key test, byte
// for byte: the same trace, cast and screen, the key left waiting at the end.
TEST(WholeRun, PassesAreTheRunOfAKeyAtThatPasssKeyTest) {
  const struct {
    const char* what;
    int passes;
    std::vector<std::string> keys;  // with the passes
    std::optional<std::string> breakAt;
    std::vector<std::string> sameAsKeys;
  } cases[] = {
      {"one pass", 1, {}, std::nullopt, {"3521.850"}},
      {"two passes", 2, {}, std::nullopt, {"5225.850"}},
      {"three passes", 3, {}, std::nullopt, {"6929.850"}},
      {"a real key still ends them earlier", 3, {"3000"}, std::nullopt, {"3000"}},
      {"a real key after the pass's test changes nothing", 1, {"3600"}, std::nullopt, {"3521.850", "3600"}},
      {"Ctrl-Break before the pass ends", 2, {}, "4000", {"5225.850"}},
  };
  for (const auto& c : cases) {
    recorder::Options withPasses = KeysAt(c.keys);
    withPasses.passes = c.passes;
    recorder::Options withKeys = KeysAt(c.sameAsKeys);
    if (c.breakAt) withPasses.breakAtUs = withKeys.breakAtUs = Us(*c.breakAt);
    for (recorder::Options* options : {&withPasses, &withKeys}) options->castPath = "cast";
    const recorder::RunResult passes = recorder::RecordRun((withPasses.tracePath = "trace", withPasses));
    const recorder::RunResult keys = recorder::RecordRun((withKeys.tracePath = "trace", withKeys));
    EXPECT_EQ(passes.exitCode, keys.exitCode) << c.what;
    EXPECT_EQ(passes.bin, keys.bin) << c.what;
    EXPECT_EQ(passes.cast, keys.cast) << c.what;
    ASSERT_EQ(passes.trace, keys.trace) << c.what;
    EXPECT_GT(passes.trace.size(), 1000u) << c.what;
  }
  const RecordedRun three = Record([] {
    recorder::Options options;
    options.passes = 3;
    return options;
  }());
  ASSERT_EQ(three.All("key").size(), 3u);
  EXPECT_EQ(three.Last("key").us, kFirstKeyTestUs + 2 * 1704000);
  EXPECT_EQ(three.Last("keys").args[0], "1");
}

TEST(WholeRun, CtrlBreakDuringTheDripsEndsRightAfterTheLastCharacter) {
  recorder::Options options = KeysAt({"1500", "1600"});
  options.breakAtUs = Us("2000");
  const RecordedRun run = Record(options);
  EXPECT_EQ(run.result.exitCode, 255);
  EXPECT_EQ(run.Last("keys").args[0], "0");
  EXPECT_EQ(run.Last("shape").args, (std::vector<std::string>{"26", "07"}));  // still hidden
  // The keyboard service empties the buffer and leaves the Ctrl-Break word,
  // which the console reads: one key, then none left. No key test of the
  // main loop ran.
  const auto tests = run.All("key");
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0]->args[0], "1");
  EXPECT_EQ(tests[1]->args[0], "0");

  // The last drip character is followed by ^C in the same colour, then the
  // cursor goes to the start of the next line.
  const auto cells = run.All("cell");
  ASSERT_GE(cells.size(), 3u);
  const Event& caret = *cells[cells.size() - 2];
  const Event& c = *cells[cells.size() - 1];
  const Event& drip = *cells[cells.size() - 3];
  EXPECT_EQ(caret.args[2], "5e");
  EXPECT_EQ(c.args[2], "43");
  EXPECT_EQ(std::stoi(caret.args[0]), std::stoi(drip.args[0]) + 1);
  EXPECT_EQ(caret.args[1], drip.args[1]);
  EXPECT_EQ(caret.args[3], drip.args[3]);  // in CurrentAttribute
  EXPECT_GE(caret.us, Us("2000"));
  EXPECT_LT(caret.us, Us("2004.001"));  // within one stroke's wait
  const int dripRow = std::stoi(drip.args[1]);
  EXPECT_EQ(run.Last("cursor").args, (std::vector<std::string>{"1", std::to_string(dripRow + 1)}));

  // The palette stays at full brightness: no DAC write after the logo came up.
  EXPECT_LT(run.Last("dac").us, kStartupUs + kTransitionUs);
}

// Before the console points interrupt 0x1B at its handler, at the end of the
// calibration two timer ticks in, a Ctrl-Break reaches the BIOS's handler
// only: lost, but the keyboard service's Ctrl-Break word waits in the
// buffer, so the intro ends after one pass as if a key had been pressed.
TEST(WholeRun, CtrlBreakBeforeTheConsolesHandlerEndsNormallyAfterOnePass) {
  for (const char* at : {"0", "54.925", "109.850"}) {
    recorder::Options options = KeysAt({"100000"});
    options.breakAtUs = Us(at);
    const RecordedRun run = Record(options);
    EXPECT_EQ(run.result.exitCode, 0) << at;
    ASSERT_EQ(run.All("key").size(), 1u) << at;
    EXPECT_EQ(run.Last("key").args[0], "1") << at;
    EXPECT_EQ(run.Last("keys").args[0], "1") << at;
  }
  recorder::Options options = KeysAt({"100000"});
  options.breakAtUs = Us("109.851");
  EXPECT_EQ(Record(options).result.exitCode, 255) << "just after the handler is installed";
}

TEST(WholeRun, CtrlBreakDuringTheOpeningTransitionWaitsForTheFirstDripCharacter) {
  recorder::Options options;
  options.breakAtUs = Us("300");
  const RecordedRun run = Record(options);
  EXPECT_EQ(run.result.exitCode, 255);
  // Frame 0 draws the head at column 11, row 15 first.
  EXPECT_EQ(run.Char(11, 15), 0xAD);
  EXPECT_EQ(run.Char(12, 15), '^');
  EXPECT_EQ(run.Char(13, 15), 'C');
  EXPECT_EQ(run.Char(64, 15), ' ');
  EXPECT_EQ(run.Last("cursor").args, (std::vector<std::string>{"1", "16"}));
  EXPECT_EQ(run.Last("exit").us, kStartupUs + kTransitionUs);
}

TEST(WholeRun, CtrlBreakDuringTheClosingTransitionIsActedOnAtExit) {
  recorder::Options options;
  options.breakAtUs = kFirstKeyTestUs + 100000;
  const RecordedRun run = Record(options);
  EXPECT_EQ(run.result.exitCode, 255);
  EXPECT_EQ(run.Char(1, 12), '^');
  EXPECT_EQ(run.Char(2, 12), 'C');
  EXPECT_EQ(run.Char(48, 4), 'C');  // the credits came up as usual
  EXPECT_EQ(run.Last("cursor").args, (std::vector<std::string>{"1", "13"}));
  EXPECT_EQ(run.Last("shape").args, (std::vector<std::string>{"05", "06"}));
  EXPECT_EQ(run.Last("keys").args[0], "0");
  EXPECT_EQ(run.Last("exit").us, kFirstKeyTestUs + kTransitionUs);
}

TEST(WholeRun, StartAttributeBackgroundShowsUnderEveryDrip) {
  recorder::Options options;
  options.startAttribute = 0x9E;
  const RecordedRun run = Record(options);
  EXPECT_EQ(run.result.exitCode, 0);
  int dripCells = 0;
  for (const Event* cell : run.All("cell")) {
    if (cell->us < kStartupUs + kTransitionUs || cell->us >= kFirstKeyTestUs) continue;
    EXPECT_TRUE(cell->args[3] == "14" || cell->args[3] == "18") << cell->args[3];
    ++dripCells;
  }
  EXPECT_EQ(dripCells, 598 + 852);
}

TEST(WholeRun, GraphicsModeAtStartIsReplacedByColourText) {
  recorder::Options options;
  options.startMode = 0x13;
  const RecordedRun run = Record(options);
  EXPECT_EQ(run.result.exitCode, 0);
  ASSERT_EQ(run.All("mode").size(), 1u);
  EXPECT_EQ(run.Last("mode").us, 0);
  EXPECT_EQ(run.Last("mode").args[0], "03");
  EXPECT_EQ(run.events.front().name, "mode");  // before the first flash
  ExpectBlankRows(run, 8, 25);
}

TEST(WholeRun, AStartPaletteOfItsOwnIsWhatBothFadeInsRestore) {
  test::ModelledPc pc;
  for (int i = 0; i < 256; ++i) {
    pc.SetDacEntry(i, model::Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i * 5) % 64), 33});
  }
  const model::VgaDac before = pc.machine.Dac();
  pc.keyboard.Press(1);

  struct LogoCheck final : model::MachineObserver {
    explicit LogoCheck(model::Machine& m) : machine(m) {}
    void OnKeyTest(bool) override { atKeyTest = machine.Dac(); }
    model::Machine& machine;
    model::VgaDac atKeyTest;
  } check(pc.machine);
  pc.machine.AddObserver(&check);

  EXPECT_EQ(pc.machine.Run([] { IntroMain(); }), 0);
  EXPECT_EQ(check.atKeyTest.Entries(), before.Entries());  // after the opening fade-in
  EXPECT_EQ(pc.machine.Dac().Entries(), before.Entries());
}

}  // namespace
