// KORVEX.IMG and KORVEX.ISO booted with no operating system, in QEMU and
// Bochs, against korvex-record's run on the modelled PC; the floppy as a DOS
// disk in DOSBox and to mtools; and the boot code's refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "pc/dos/booted_pc.h"
#include "pc/dos/dosbox_run.h"
#include "pc/dos/machine_dump.h"
#include "pc/dos/recorder_run.h"
#include "support/scratch_folder.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr double kClosingStartMs = 3521.850;
// The model's first pass of the drips begins at 1817.850 ms, the flash's
// first frame at 109.850 ms: this long after that frame, the drips run.
constexpr int kFromTheFlashToTheDripsMs = 2000;
// The end of a run with a key: no cell changes for this long.
constexpr int kStillMs = 1500;
constexpr int kRunTimeoutMs = 20000;
constexpr const char* kLoadFailure = "KORVEX.COM is missing or unreadable.";

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The test's own scratch folder, named for it.
test::Scratch Folder() {
  return test::Scratch(std::string("boot_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits for the flash's first frame (the top row's first cell a white full
// block), however long the emulator takes to boot, and then into the drips.
void WaitForTheDrips(BootedPc& pc) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
  while (std::chrono::steady_clock::now() < deadline && pc.Memory(0xB8000, 2) != Bytes{0xDB, 0x0F}) Sleep(20);
  Sleep(kFromTheFlashToTheDripsMs);
}

// A key in the drips; then the run's end is the model's final screen, with
// the cursor where the model's is.
void ExpectKeyRunEndsAsTheModel(BootedPc& pc, const std::string& folder, const char* what) {
  WaitForTheDrips(pc);
  pc.TypeKey();
  const Bytes screen = pc.ScreenOnceStill(kStillMs, kRunTimeoutMs);
  const Recording model = Record(folder, {}, true);
  ASSERT_EQ(model.exitCode, 0);
  EXPECT_TRUE(screen == model.screen) << what << ": the final screen differs from korvex-record --bin:\n"
                                      << ScreenText(screen);
  EXPECT_EQ(pc.Cursor(), std::make_pair(model.cursorColumn, model.cursorRow)) << what;
}

// Ctrl-Break in the drips: "^C" after the next drip character, the cursor
// below it, and a screen that the model gives with a Ctrl-Break at one of
// its moments up to the closing transition.
void ExpectCtrlBreakEndsAsTheModel(BootedPc& pc, const std::string& folder, const char* what) {
  WaitForTheDrips(pc);
  pc.CtrlBreak();
  const Bytes screen = pc.ScreenOnceStill(kStillMs, kRunTimeoutMs);
  const std::pair<int, int> cursor = pc.Cursor();
  const Recording timeline = Record(folder, {}, true);
  double matchedMs = -1;
  std::pair<int, int> modelCursor;
  for (const double ms : timeline.eventTimes) {
    if (ms >= kClosingStartMs) break;
    char option[64];
    std::snprintf(option, sizeof option, "--break-at %.3f", ms);
    const Recording broken = Record(folder, {option});
    if (broken.exitCode == 255 && broken.screen == screen) {
      matchedMs = ms;
      const Recording traced = Record(folder, {option}, true);
      modelCursor = {traced.cursorColumn, traced.cursorRow};
      break;
    }
  }
  ASSERT_GE(matchedMs, 0) << what << ": no Ctrl-Break of the modelled PC gives this screen:\n" << ScreenText(screen);
  EXPECT_NE(ScreenText(screen).find("^C"), std::string::npos) << what;
  EXPECT_EQ(cursor, modelCursor) << what;
  std::cout << what << ": the model's Ctrl-Break at " << matchedMs << " ms gives the same screen\n";
}

TEST(QemuBootTest, WithAKeyEndsOnTheModelsScreenThenWaitsAndAKeyRestarts) {
  const test::Scratch scratch = Folder();
  const std::string& folder = scratch.Path();
  const auto pc = StartQemu(KORVEX_FLOPPY_PATH, folder);
  ExpectKeyRunEndsAsTheModel(*pc, folder, "QEMU, floppy");
  // Nothing is written after the end: the screen stands until a key.
  const Bytes end = pc->Screen();
  Sleep(2000);
  EXPECT_TRUE(pc->Screen() == end) << "the screen changed after the program's end";
  // The key restarts the PC through the BIOS, which boots the intro again:
  // its first frame, the top row's white full blocks, comes back.
  pc->TypeKey();
  bool restarted = false;
  for (int waited = 0; waited < 10000 && !restarted; waited += 50) {
    Sleep(50);
    const Bytes screen = pc->Screen();
    restarted = screen != end && screen[0] == 0xDB && screen[1] == 0x0F && screen[158] == 0xDB;
  }
  EXPECT_TRUE(restarted) << "no new run after the key:\n" << ScreenText(pc->Screen());
}

TEST(QemuBootTest, CtrlBreakEndsOnTheModelsScreen) {
  const test::Scratch scratch = Folder();
  const std::string& folder = scratch.Path();
  const auto pc = StartQemu(KORVEX_FLOPPY_PATH, folder);
  ExpectCtrlBreakEndsAsTheModel(*pc, folder, "QEMU, floppy");
}

// One boot ended by a key, another by Ctrl-Break.
using Start = std::unique_ptr<BootedPc> (*)(const std::string& disk, const std::string& folder);
void ExpectBothEndsAsTheModel(Start start, const std::string& disk, const char* what) {
  const test::Scratch scratch = Folder();
  const std::string& folder = scratch.Path();
  ExpectKeyRunEndsAsTheModel(*start(disk, folder), folder, what);
  ExpectCtrlBreakEndsAsTheModel(*start(disk, folder), folder, what);
}

TEST(QemuBootTest, TheCdBootsTheFloppyToTheModelsScreen) { ExpectBothEndsAsTheModel(StartQemu, KORVEX_CD_PATH, "QEMU, CD"); }

// A disk the boot code cannot load from gives its one line and halts: the
// screen stands with the line below the BIOS's. A processor before the 386
// is not to be had in QEMU (its oldest, -cpu 486, is a 386 and more), Bochs
// (built for the Pentium's level and up) or DOSBox (386 and up): the
// program whose start takes the 386 for a 286 (KX286.COM) on the floppy in
// KORVEX.COM's place shows its line through the boot code's DOS services.
TEST(QemuBootTest, ADiskItCannotLoadFromGivesOneLineAndAHalt) {
  const test::Scratch scratch = Folder();
  const std::string& folder = scratch.Path();
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  const Bytes floppy = ReadBytes(KORVEX_FLOPPY_PATH);
  struct Case {
    const char* what;
    std::string prepare;  // a shell command on DISK.IMG, a copy of KORVEX.IMG
    const char* line;
  };
  const Case cases[] = {
      {"KORVEX.COM removed with mdel", mtools + "'" KORVEX_MDEL_PATH "' -i DISK.IMG ::/KORVEX.COM", kLoadFailure},
      // The root directory and the FATs whole, the file's sectors cut
      // short: the BIOS fails the read, and every try.
      {"the image cut at 18000 bytes", "truncate -s 18000 DISK.IMG", kLoadFailure},
      {"KX286.COM as KORVEX.COM", mtools + "'" KORVEX_MCOPY_PATH "' -o -i DISK.IMG '" KORVEX_COM_286_PATH "' ::/KORVEX.COM",
       "KORVEX needs an 80386 or later processor."},
  };
  for (const Case& c : cases) {
    std::ofstream(folder + "/DISK.IMG", std::ios::binary)
        .write(reinterpret_cast<const char*>(floppy.data()), static_cast<std::streamsize>(floppy.size()));
    ASSERT_EQ(Shell("cd '" + folder + "' && " + c.prepare), 0) << c.what;
    const auto pc = StartQemu(folder + "/DISK.IMG", folder);
    const Bytes screen = pc->ScreenOnceStill(kStillMs, kRunTimeoutMs);
    const std::string text = ScreenText(screen);
    const std::size_t at = text.find(c.line);
    EXPECT_NE(at, std::string::npos) << c.what << ":\n" << text;
    // Alone on its line, the cursor at the start of the next.
    EXPECT_EQ(at % 81, 0u) << c.what;
    EXPECT_EQ(pc->Cursor(), std::make_pair(0, static_cast<int>(at / 81) + 1)) << c.what;
    Sleep(1000);
    EXPECT_TRUE(pc->Screen() == screen) << c.what << ": the screen changed after the line";
  }
}

TEST(BochsBootTest, WithAKeyAndAfterCtrlBreakEndsOnTheModelsScreen) {
  ExpectBothEndsAsTheModel(StartBochs, KORVEX_FLOPPY_PATH, "Bochs");
}

// The floppy as a DOS disk: DOSBox mounts it as A: and runs the program
// from it, as any DOS program, to the model's final screen.
TEST(DosBoxDiskTest, DosRunsTheProgramFromTheFloppy) {
  DosBoxSession session;
  session.commands = {"imgmount a \"" KORVEX_FLOPPY_PATH "\" -t floppy", "KEY"};
  for (const std::string& line : RunKeepingExitCode("A:\\KORVEX")) session.commands.push_back(line);
  session.commands.push_back("DUMP AFTER.BIN");
  const DosBoxOutcome outcome = RunDosBox("boot-disk", session);
  ASSERT_TRUE(outcome.ran) << outcome.log;
  const MachineDump after = ReadDump(outcome.folder + "/AFTER.BIN");
  const Recording model = Record(outcome.folder, {}, true);
  EXPECT_EQ(KeptExitCode(outcome), 0);
  EXPECT_TRUE(after.video == model.screen) << "the final screen differs from korvex-record --bin";
  EXPECT_EQ(std::make_pair(after.cursorColumn, after.cursorRow), std::make_pair(model.cursorColumn, model.cursorRow));
}

// The disk as Debian's tools see it: a clean FAT12 file system of the
// standard 1.44 MB geometry, labelled KORVEX, holding the release's files
// byte for byte, with the boot sector's signature.
TEST(FloppyTest, IsAStandardDosDiskHoldingTheReleasesFiles) {
  const test::Scratch scratch = Folder();
  const std::string& folder = scratch.Path();
  const Bytes disk = ReadBytes(KORVEX_FLOPPY_PATH);
  ASSERT_EQ(disk.size(), 80u * 2 * 18 * 512);
  EXPECT_EQ(Shell("'" KORVEX_FSCK_FAT_PATH "' -n '" KORVEX_FLOPPY_PATH "' >'" + folder + "/fsck.txt' 2>&1"), 0)
      << ReadFile(folder + "/fsck.txt");
  auto word = [&](std::size_t at) { return disk[at] | disk[at + 1] << 8; };
  // The parameter block, from the FAT's documented fields: 512-byte
  // sectors, one a cluster, one reserved, two FATs of 9 sectors, 224 root
  // entries, 2880 sectors, media 0xF0, 18 sectors a track, 2 heads.
  EXPECT_EQ(word(0x0B), 512);
  EXPECT_EQ(disk[0x0D], 1);
  EXPECT_EQ(word(0x0E), 1);
  EXPECT_EQ(disk[0x10], 2);
  EXPECT_EQ(word(0x11), 224);
  EXPECT_EQ(word(0x13), 2880);
  EXPECT_EQ(disk[0x15], 0xF0);
  EXPECT_EQ(word(0x16), 9);
  EXPECT_EQ(word(0x18), 18);
  EXPECT_EQ(word(0x1A), 2);
  EXPECT_EQ(disk[0x26], 0x29);
  EXPECT_EQ(std::string(disk.begin() + 0x2B, disk.begin() + 0x36), "KORVEX     ");
  EXPECT_EQ(std::string(disk.begin() + 0x36, disk.begin() + 0x3E), "FAT12   ");
  EXPECT_EQ(word(0x1FE), 0xAA55);
  // The boot code is ours, around the block.
  const Bytes boot = ReadBytes(KORVEX_BOOT_SECTOR_PATH);
  EXPECT_TRUE(std::equal(boot.begin() + 0x3E, boot.end(), disk.begin() + 0x3E)) << "the boot code is not ours";

  const std::string mtools = "cd '" + folder + "' && MTOOLS_SKIP_CHECK=1 ";
  ASSERT_EQ(Shell(mtools + "'" KORVEX_MDIR_PATH "' -b -i '" KORVEX_FLOPPY_PATH "' ::/ >dir.txt"), 0);
  EXPECT_EQ(ReadFile(folder + "/dir.txt"), "::/KORVEX.COM\n::/FILE_ID.DIZ\n");
  ASSERT_EQ(Shell(mtools + "'" KORVEX_MLABEL_PATH "' -s -i '" KORVEX_FLOPPY_PATH "' :: >label.txt"), 0);
  EXPECT_EQ(ReadFile(folder + "/label.txt"), " Volume label is KORVEX     \n");  // as its 11 characters
  for (const std::string& file : {std::string(KORVEX_COM_PATH), std::string(KORVEX_DIZ_PATH)}) {
    const std::string name = fs::path(file).filename().string();
    ASSERT_EQ(Shell(mtools + "'" KORVEX_MCOPY_PATH "' -n -i '" KORVEX_FLOPPY_PATH "' ::/" + name + " ./" + name), 0);
    EXPECT_TRUE(ReadBytes(folder + "/" + name) == ReadBytes(file)) << name << " differs from the release's";
  }
}

}  // namespace
}  // namespace dos_test
