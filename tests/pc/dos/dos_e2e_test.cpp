// KORVEX.COM in DOSBox, each scenario against korvex-record's run of the
// same scenario on the modelled PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pc/dos/dosbox_run.h"
#include "pc/dos/machine_dump.h"
#include "pc/dos/recorder_run.h"

namespace dos_test {
namespace {

constexpr double kTickMs = 54.925;
// The keystroke KEY.COM puts into the buffer: 'x' with its scan code.
constexpr std::uint16_t kTypedKey = 0x2D78;
// On the modelled PC's virtual clock, a run with a key waiting.
constexpr double kDripsStartMs = 621.850;
constexpr double kFirstPassStartMs = 1817.850;
constexpr double kClosingStartMs = 3521.850;

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

double RunMs(const MachineDump& before, const MachineDump& after) { return (after.ticks - before.ticks) * kTickMs; }

// A run that starts the intro and ends after one pass lasts its waits' sum,
// about 4.03 s, give or take a tick and DOSBox's drawing.
void ExpectOnePassRun(const MachineDump& before, const MachineDump& after, double longestMs = 4400) {
  const double runMs = RunMs(before, after);
  EXPECT_GE(runMs, 4000);
  EXPECT_LE(runMs, longestMs);
  std::cout << "run: " << after.ticks - before.ticks << " ticks, " << runMs << " ms\n";
}

// The row and column of the first cell holding "^C", or -1.
int FindCaretC(const std::vector<std::uint8_t>& video) {
  for (int cell = 0; cell + 1 < 2000; ++cell) {
    if (video[2 * cell] == '^' && video[2 * cell + 2] == 'C') return cell;
  }
  return -1;
}

// A record taken from the timer interrupt during the fill phase against the
// modelled PC at the same moment: every cell outside the drips' cells equal,
// and the drips' cells holding drip characters, some of them already drawn.
void ExpectLogoWithDrips(const MachineDump& before, const MachineDump& snapshot, const Recording& model) {
  ASSERT_TRUE(snapshot.taken);
  const double snapshotMs = RunMs(before, snapshot);
  ASSERT_GT(snapshotMs, kDripsStartMs + 100);
  ASSERT_LT(snapshotMs, kFirstPassStartMs - 100);
  std::set<int> dripCells;
  std::set<std::uint8_t> dripCharacters;
  for (const TraceCell& stored : model.cells) {
    if (stored.timeMs >= kDripsStartMs && stored.timeMs < kClosingStartMs) {
      dripCells.insert(stored.cell);
      dripCharacters.insert(stored.character);
    }
  }
  ASSERT_FALSE(dripCells.empty());
  const std::vector<std::uint8_t> modelScreen = ScreenAt(model, snapshotMs);
  int differing = 0;
  int drawnDrips = 0;
  for (int cell = 0; cell < 2000; ++cell) {
    const std::uint8_t character = snapshot.video[2 * cell];
    if (dripCells.count(cell) != 0) {
      EXPECT_TRUE(dripCharacters.count(character) != 0) << "cell " << cell << " holds no drip character";
      if (character != ' ') ++drawnDrips;
      continue;
    }
    if (character != modelScreen[2 * cell] || snapshot.video[2 * cell + 1] != modelScreen[2 * cell + 1]) ++differing;
  }
  EXPECT_EQ(differing, 0) << "cells outside the drips differ from the modelled PC at " << snapshotMs << " ms";
  EXPECT_GT(drawnDrips, 20) << "hardly any drip drawn at " << snapshotMs << " ms";
}

class DosBoxTest : public ::testing::Test {
 protected:
  // `folder` names the scratch folder; by default the test's name.
  DosBoxOutcome Run(const DosBoxSession& session, std::string folder = "") {
    if (folder.empty()) folder = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    DosBoxOutcome outcome = RunDosBox(folder, session);
    EXPECT_TRUE(outcome.ran) << "DOSBox did not run the batch to its end:\n" << outcome.log;
    return outcome;
  }
  static MachineDump Dump(const DosBoxOutcome& outcome, const std::string& file) {
    return ReadDump(outcome.folder + "/" + file);
  }
};

// 1. A keystroke waiting from the start.
TEST_F(DosBoxTest, KeyWaitingRunsToTheCreditsAndLeavesTheMachineAsItFoundIt) {
  const DosBoxOutcome outcome = Run({.commands = Join({{"KEY", "DUMP BEFORE.BIN"}, RunKeepingExitCode("KORVEX"),
                                                       {"DUMP AFTER.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  const Recording model = Record(outcome.folder, {});
  ASSERT_EQ(model.exitCode, 0);

  EXPECT_EQ(KeptExitCode(outcome), 0);
  EXPECT_TRUE(after.video == model.screen) << "the final screen differs from korvex-record --bin";
  EXPECT_TRUE(after.dac == before.dac) << "DAC entries 0-255 changed";
  EXPECT_EQ(after.cursorColumn, 0);
  EXPECT_EQ(after.cursorRow, 11);
  EXPECT_EQ(after.crtcCursorLocation, 11 * 80);
  EXPECT_EQ(after.shapeStart, 0x05);
  EXPECT_EQ(after.shapeEnd, 0x06);
  EXPECT_EQ(after.crtcCursorStart & 0x20, 0) << "the CRT controller's cursor is switched off";
  EXPECT_LE(after.crtcCursorStart & 0x1F, after.crtcCursorEnd & 0x1F) << "the cursor's start line lies below its end";
  EXPECT_EQ(after.videoMode, 3);
  EXPECT_EQ(after.WaitingKeys(), std::vector<std::uint16_t>{kTypedKey});
  EXPECT_EQ(after.vector1B, before.vector1B);
  EXPECT_EQ(after.vector23, before.vector23);
  ExpectOnePassRun(before, after);
}

// 2. Ctrl-Break during the first pass, a key waiting so that emptying the
// buffer shows.
TEST_F(DosBoxTest, CtrlBreakInTheFirstPassEndsAtTheNextDripCharacter) {
  constexpr int kBreakTicks = 45;
  const DosBoxOutcome outcome =
      Run({.commands = Join({{"KEY", "DUMP BEFORE.BIN", "BRK " + std::to_string(kBreakTicks)},
                             RunKeepingExitCode("KORVEX"), {"DUMP AFTER.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  ASSERT_EQ(after.video.size(), 4000u);

  EXPECT_EQ(KeptExitCode(outcome), 255);
  const int caret = FindCaretC(after.video);
  ASSERT_GE(caret, 0) << "no ^C on the screen";
  EXPECT_EQ(after.cursorColumn, 0);
  EXPECT_EQ(after.cursorRow, caret / 80 + 1) << "the cursor is not at the start of the row below ^C";
  EXPECT_EQ(after.shapeStart & 0x20, 0x20) << "the BIOS's cursor shape is not the hidden one";
  // DOSBox's BIOS hides the emulated cursor by start line, not by bit 5.
  EXPECT_EQ(after.crtcCursorStart, 0x1E);
  EXPECT_EQ(after.crtcCursorEnd, 0x00);
  EXPECT_TRUE(after.WaitingKeys().empty()) << "the keyboard buffer was not emptied";
  EXPECT_TRUE(after.dac == before.dac) << "the palette is not at full brightness";
  EXPECT_EQ(after.vector1B, before.vector1B);
  EXPECT_EQ(after.vector23, before.vector23);

  // The modelled PC with a Ctrl-Break arriving at some moment close to the
  // timer tick that raised it gives the same screen byte for byte.
  const Recording timeline = Record(outcome.folder, {}, true);
  const double latestMs = kBreakTicks * kTickMs + 50;
  const double earliestMs = (kBreakTicks - 1) * kTickMs - 250;
  ASSERT_GT(earliestMs, kFirstPassStartMs);
  ASSERT_LT(latestMs, kClosingStartMs);
  double matchedMs = -1;
  for (double ms : timeline.eventTimes) {
    if (ms < earliestMs || ms > latestMs) continue;
    char option[64];
    std::snprintf(option, sizeof option, "--break-at %.3f", ms);
    const Recording broken = Record(outcome.folder, {option});
    if (broken.exitCode == 255 && broken.screen == after.video) {
      matchedMs = ms;
      break;
    }
  }
  EXPECT_GE(matchedMs, 0) << "no Ctrl-Break between " << earliestMs << " and " << latestMs
                          << " ms gives DOSBox's screen on the modelled PC";
  std::cout << "run: " << after.ticks - before.ticks << " ticks; the modelled PC matches with Ctrl-Break at "
            << matchedMs << " ms\n";
}

// Ctrl-Break in the first two timer ticks, while the calibration runs and
// before the console points 0x1B at its handler: the BIOS's handler takes
// it and does nothing, the Ctrl-Break word waits in the buffer, and the
// intro ends after one pass as if a key had been pressed. The modelled PC
// with --break-at anywhere in that window ends the same.
TEST_F(DosBoxTest, CtrlBreakBeforeTheConsolesHandlerIsLostAndItsWordEndsTheDrips) {
  for (const int ticks : {1, 2}) {
    const DosBoxOutcome outcome = Run({.commands = Join({{"DUMP BEFORE.BIN", "BRK " + std::to_string(ticks)},
                                                         RunKeepingExitCode("KORVEX"), {"DUMP AFTER.BIN"}})});
    const MachineDump before = Dump(outcome, "BEFORE.BIN");
    const MachineDump after = Dump(outcome, "AFTER.BIN");
    ASSERT_EQ(after.video.size(), 4000u);
    EXPECT_EQ(KeptExitCode(outcome), 0) << "BRK " << ticks;
    for (const char* at : {"0", "54.925", "109.850"}) {
      const Recording model = Record(outcome.folder, {std::string("--break-at ") + at});
      EXPECT_EQ(model.exitCode, 0) << "--break-at " << at;
      EXPECT_TRUE(after.video == model.screen) << "BRK " << ticks << ": the screen differs from korvex-record --break-at "
                                               << at;
    }
    EXPECT_EQ(after.WaitingKeys(), std::vector<std::uint16_t>{0x0000}) << "BRK " << ticks;
    EXPECT_EQ(after.vector1B, before.vector1B);
    ExpectOnePassRun(before, after);
  }
}

// Ctrl-Break after the last drip character: acted on at program end, with
// "^C" over the start of row 12 of the credits.
TEST_F(DosBoxTest, CtrlBreakInTheClosingTransitionIsActedOnAtProgramEnd) {
  constexpr int kBreakTicks = 70;
  const DosBoxOutcome outcome =
      Run({.commands = Join({{"KEY", "DUMP BEFORE.BIN", "BRK " + std::to_string(kBreakTicks)},
                             RunKeepingExitCode("KORVEX"), {"DUMP AFTER.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  ASSERT_GT((kBreakTicks - 1) * kTickMs, kClosingStartMs);
  const Recording model = Record(outcome.folder, {"--break-at " + std::to_string(kBreakTicks * kTickMs)});
  ASSERT_EQ(model.exitCode, 255);

  EXPECT_EQ(KeptExitCode(outcome), 255);
  EXPECT_TRUE(after.video == model.screen) << "the final screen differs from korvex-record --break-at";
  EXPECT_EQ(FindCaretC(after.video), 11 * 80);
  EXPECT_EQ(after.cursorColumn, 0);
  EXPECT_EQ(after.cursorRow, 12);
  EXPECT_EQ(after.shapeStart, 0x05) << "the cursor is not the visible one ShowCursor sets";
  EXPECT_TRUE(after.WaitingKeys().empty()) << "the keyboard buffer was not emptied";
  EXPECT_TRUE(after.dac == before.dac);
  EXPECT_EQ(after.vector1B, before.vector1B);
  EXPECT_EQ(after.vector23, before.vector23);
}

// 3. Started in graphics mode 0x13: switched to mode 3, same end.
TEST_F(DosBoxTest, GraphicsModeAtStartEndsInTextModeWithTheSameScreen) {
  const DosBoxOutcome outcome = Run({.commands = Join({{"MODE13", "KEY", "DUMP BEFORE.BIN"},
                                                       RunKeepingExitCode("KORVEX"), {"DUMP AFTER.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  const Recording model = Record(outcome.folder, {"--start-mode 13"});

  EXPECT_EQ(before.videoMode, 0x13);
  EXPECT_EQ(KeptExitCode(outcome), 0);
  EXPECT_EQ(after.videoMode, 3);
  EXPECT_TRUE(after.video == model.screen) << "the final screen differs from korvex-record --start-mode 13";
  EXPECT_EQ(after.cursorColumn, 0);
  EXPECT_EQ(after.cursorRow, 11);
  EXPECT_EQ(after.WaitingKeys(), std::vector<std::uint16_t>{kTypedKey});
}

// DOS raises Ctrl-C (interrupt 0x23) on entry to the call that puts vector
// 0x1B back at program end: the program's Ctrl-C handler ends it there with
// exit code 255, and that inner program end must still restore both vectors.
TEST_F(DosBoxTest, CtrlCRaisedByDosWhileTheVectorsAreRestoredStillRestoresThem) {
  const DosBoxOutcome outcome = Run({.commands = Join({{"KEY", "DUMP BEFORE.BIN", "CTRLC"},
                                                       RunKeepingExitCode("KORVEX"), {"DUMP AFTER.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  const Recording model = Record(outcome.folder, {});

  EXPECT_EQ(KeptExitCode(outcome), 255);
  EXPECT_TRUE(after.video == model.screen) << "something was written at program end";
  EXPECT_EQ(after.vector1B, before.vector1B) << "vector 0x1B still points into the ended program";
  EXPECT_EQ(after.vector23, before.vector23);
}

// The run's length in timer ticks, from the dump before the intro to the one
// after it, at a speed setting. The waits follow the timer chip, so a
// processor that speeds up after the calibration keeps the pace. DOSBox's
// cycles=max does that: it starts at 3000 cycles and raises them over the
// first second or so, as fast as the host lets it, and a first run after
// DOSBox starts draws its opening transition at that speed, or slower when
// the host is busy (78-91 ticks seen; a run all at 3000 cycles takes 84). A
// second run finds DOSBox at full speed, which is what the host gives it:
// 75-76 ticks on a quiet host, 80 seen on a busy one. So both cycles=max runs
// are held only to the waits' least, and their lengths reported. On a slow
// processor the drawing's own time comes on top, so that length is reported,
// not bounded.
struct SpeedCase {
  const char* name;
  const char* cycles;
  const char* core;
  int mostTicks;  // 0: reported, not bounded
  bool rising;    // cycles=max: a first run while DOSBox raises its speed
};

constexpr int kFewestTicks = 73;  // the waits' 4033.85 ms and the calibration's start

const SpeedCase kSpeeds[] = {
    {"MaxNormal", "max", "normal", 0, true},
    {"MaxDynamic", "max", "dynamic", 0, true},
    {"Fixed200000Normal", "fixed 200000", "normal", 76, false},
    {"Fixed200000Dynamic", "fixed 200000", "dynamic", 76, false},
    {"Fixed20000Normal", "fixed 20000", "normal", 77, false},
    {"Fixed3000Normal", "fixed 3000", "normal", 0, false},
};

class DosBoxSpeedTest : public DosBoxTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(DosBoxSpeedTest, RunLengthInTicks) {
  const SpeedCase& speed = GetParam();
  const bool rising = speed.rising;
  std::vector<std::vector<std::string>> commands;
  if (rising) commands.push_back({"KEY", "DUMP FIRSTB.BIN", "KORVEX", "DUMP FIRSTA.BIN"});
  commands.push_back({"KEY", "DUMP BEFORE.BIN"});
  commands.push_back(RunKeepingExitCode("KORVEX"));
  commands.push_back({"DUMP AFTER.BIN"});
  const DosBoxOutcome outcome = Run({.cycles = speed.cycles, .core = speed.core, .commands = Join(commands)},
                                    std::string("Speed") + speed.name);
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  const Recording model = Record(outcome.folder, {});

  EXPECT_EQ(KeptExitCode(outcome), 0);
  EXPECT_TRUE(after.video == model.screen) << "the final screen differs from korvex-record --bin";
  const int ticks = static_cast<int>(after.ticks - before.ticks);
  std::cout << "run at cycles=" << speed.cycles << ", core=" << speed.core << ": " << ticks << " ticks\n";
  EXPECT_GE(ticks, kFewestTicks);
  if (speed.mostTicks != 0) {
    EXPECT_LE(ticks, speed.mostTicks);
  }
  if (rising) {
    const int firstTicks =
        static_cast<int>(Dump(outcome, "FIRSTA.BIN").ticks - Dump(outcome, "FIRSTB.BIN").ticks);
    std::cout << "first run, while DOSBox raises its speed: " << firstTicks << " ticks\n";
    EXPECT_GE(firstTicks, kFewestTicks) << "the waits ran short while DOSBox raised its speed";
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, DosBoxSpeedTest, ::testing::ValuesIn(kSpeeds),
                         [](const ::testing::TestParamInfo<SpeedCase>& param) { return param.param.name; });

// Each of DOSBox's display adapters against the modelled PC as the same card.
// A keystroke waits from the start, so one pass runs.
struct AdapterCase {
  const char* machine;  // DOSBox's machine=
  const char* adapter;  // korvex-record's --adapter
  int videoMode;        // at power-on, and kept
  int mostTicks;
};

// At fixed 20000 cycles. On the CGA each drip character waits for a
// horizontal retrace, and the status bit it waits on stays set through the
// whole vertical retrace: a few ticks more.
const AdapterCase kAdapters[] = {
    {"vgaonly", "vga", 3, 77},
    {"ega", "ega", 3, 77},
    {"cga", "cga", 3, 82},
    {"hercules", "hercules", 7, 77},
};

class DosBoxAdapterTest : public DosBoxTest, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(DosBoxAdapterTest, EndsAsTheModelledCard) {
  const AdapterCase& card = GetParam();
  const DosBoxOutcome outcome =
      Run({.machine = card.machine,
           .commands = Join({{"DUMP /T 22", "KEY", "DUMP BEFORE.BIN"}, RunKeepingExitCode("KORVEX"),
                             {"DUMP AFTER.BIN", "DUMP /R DRIPS.BIN"}})},
          std::string("Adapter") + card.machine);
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");
  const Recording model = Record(outcome.folder, {std::string("--adapter ") + card.adapter}, true);
  ASSERT_EQ(model.exitCode, 0);
  // During the fill phase: the drips in the displayed memory, the rest as the
  // modelled card has it then (on the Hercules, blank: the logo went to 0xB800).
  const MachineDump drips = Dump(outcome, "DRIPS.BIN");
  ExpectLogoWithDrips(before, drips, model);
  // During the drips the program moves the visible cursor itself, through
  // the CRT controller at the port base the BIOS keeps (0x3B4 in mode 7 on
  // the Hercules card): the controller's cursor stands where the cursor
  // record says, at one of the places the modelled card's cursor took.
  EXPECT_EQ(drips.crtcCursorLocation, drips.cursorRow * 80 + drips.cursorColumn)
      << "the CRT controller's cursor is not where the cursor record is";
  EXPECT_NE(std::find(model.cursorCells.begin(), model.cursorCells.end(), drips.crtcCursorLocation),
            model.cursorCells.end())
      << "the CRT controller's cursor, at cell " << drips.crtcCursorLocation << ", is at none of the model's places";

  EXPECT_EQ(before.videoMode, card.videoMode);
  EXPECT_EQ(after.videoMode, card.videoMode);
  EXPECT_EQ(KeptExitCode(outcome), model.exitCode);
  EXPECT_TRUE(after.video == model.screen) << "the displayed memory differs from korvex-record --adapter "
                                           << card.adapter;
  EXPECT_EQ(after.cursorColumn, model.cursorColumn);
  EXPECT_EQ(after.cursorRow, model.cursorRow);
  EXPECT_EQ(after.crtcCursorLocation, model.cursorRow * 80 + model.cursorColumn);
  EXPECT_EQ(model.keysWaiting, 1);
  EXPECT_EQ(after.WaitingKeys(), std::vector<std::uint16_t>{kTypedKey});
  EXPECT_EQ(after.vector1B, before.vector1B);
  EXPECT_EQ(after.vector23, before.vector23);
  if (std::string(card.adapter) == "vga") {
    EXPECT_TRUE(after.dac == before.dac) << "DAC entries 0-255 changed";
  }
  const int ticks = static_cast<int>(after.ticks - before.ticks);
  std::cout << "run on machine=" << card.machine << ": " << ticks << " ticks\n";
  EXPECT_GE(ticks, kFewestTicks);
  EXPECT_LE(ticks, card.mostTicks);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosBoxAdapterTest, ::testing::ValuesIn(kAdapters),
                         [](const ::testing::TestParamInfo<AdapterCase>& param) { return param.param.machine; });

// The timeline: a record taken from the timer interrupt during the fill
// phase shows the logo at full brightness, cell for cell as the modelled PC
// has it then, apart from the cells the drips write.
TEST_F(DosBoxTest, DuringTheDripsTheLogoIsShownAtFullBrightness) {
  constexpr int kSnapshotTicks = 22;
  const DosBoxOutcome outcome =
      Run({.commands = Join({{"DUMP /T " + std::to_string(kSnapshotTicks), "KEY", "DUMP BEFORE.BIN"},
                             RunKeepingExitCode("KORVEX"), {"DUMP /R DRIPS.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump drips = Dump(outcome, "DRIPS.BIN");
  ExpectLogoWithDrips(before, drips, Record(outcome.folder, {}, true));
  EXPECT_TRUE(drips.dac == before.dac) << "the palette is not at full brightness during the drips";
  EXPECT_EQ(drips.shapeStart & 0x20, 0x20) << "the cursor is not hidden during the drips";
}

// During the opening fade-out the flash screen covers every cell, the last
// one included, as on the modelled PC then: its runs fill to the screen's end.
TEST_F(DosBoxTest, DuringTheFadeOutTheFlashCoversEveryCellToTheLast) {
  constexpr int kSnapshotTicks = 4;
  const DosBoxOutcome outcome =
      Run({.commands = Join({{"DUMP /T " + std::to_string(kSnapshotTicks), "KEY", "DUMP BEFORE.BIN"},
                             RunKeepingExitCode("KORVEX"), {"DUMP /R FLASH.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump flash = Dump(outcome, "FLASH.BIN");
  ASSERT_TRUE(flash.taken);
  ASSERT_EQ(flash.video.size(), 4000u);
  const double snapshotMs = RunMs(before, flash);
  // The fade-out runs from the end of the start-up to 256 ms later.
  ASSERT_GT(snapshotMs, 2 * kTickMs);
  ASSERT_LT(snapshotMs, 2 * kTickMs + 256);
  const std::vector<std::uint8_t> modelScreen = ScreenAt(Record(outcome.folder, {}, true), snapshotMs);
  int differing = 0;
  for (int cell = 0; cell < 2000; ++cell) {
    if (flash.video[2 * cell] != modelScreen[2 * cell] || flash.video[2 * cell + 1] != modelScreen[2 * cell + 1]) {
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "cells differ from the modelled PC at " << snapshotMs << " ms";
  EXPECT_EQ(flash.video[2 * 1999], 0xDB) << "the last cell holds no full block";
  EXPECT_EQ(flash.video[2 * 1999 + 1], 0x0F) << "the last cell is not white on black";
}

// On a processor before the 386 the program says so and stops before it
// touches the screen. No emulator at hand models a 286, so this runs a build
// whose processor check reads a 386 as a 286.
TEST_F(DosBoxTest, OlderProcessorGetsOneLineAndExitCode1) {
  const DosBoxOutcome outcome = Run({.commands = Join({{"DUMP BEFORE.BIN"}, RunKeepingExitCode("KX286 >MSG.TXT"),
                                                       {"DUMP AFTER.BIN"}})});
  const MachineDump before = Dump(outcome, "BEFORE.BIN");
  const MachineDump after = Dump(outcome, "AFTER.BIN");

  EXPECT_EQ(KeptExitCode(outcome), 1);
  EXPECT_EQ(ReadFile(outcome.folder + "/MSG.TXT"), "KORVEX needs an 80386 or later processor.\r\n");
  EXPECT_TRUE(after.video == before.video) << "the screen changed";
  EXPECT_TRUE(after.dac == before.dac);
  EXPECT_EQ(after.cursorColumn, before.cursorColumn);
  EXPECT_EQ(after.cursorRow, before.cursorRow);
  EXPECT_EQ(after.shapeStart, before.shapeStart);
  EXPECT_EQ(after.vector1B, before.vector1B);
  EXPECT_EQ(after.vector23, before.vector23);
}

}  // namespace
}  // namespace dos_test
