// One DOSBox session in a scratch folder of its own, mounted as drive C:
// with KORVEX.COM and the helper programs: headless, or on the X display of
// $DISPLAY when it takes screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_folder.h"

namespace dos_test {

// A screenshot by DOSBox's own key (Ctrl+F5), `delayMs` after the batch
// wrote the file `afterFile`; then the key `thenKey` (xdotool's name), if
// any, is typed into DOSBox.
struct Screenshot {
  std::string afterFile;
  int delayMs = 0;
  std::string thenKey;
};

struct DosBoxSession {
  std::string machine = "vgaonly";
  std::string cycles = "fixed 20000";  // as DOSBox's cycles= takes it
  std::string core = "normal";
  std::vector<std::string> commands; // batch lines run on drive C:
  // Taken in turn. With any, DOSBox runs in a window on $DISPLAY, drawing
  // to an SDL surface without scaling or aspect correction, so that its
  // screenshots are the emulated card's own pixels.
  std::vector<Screenshot> screenshots = {};
  // A session that never gets back to the batch (`boot`): it ends with the
  // last screenshot, and has run when every screenshot was taken.
  bool endsWithTheScreenshots = false;
};

// More files for drive C:, by name.
using DosFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

struct DosBoxOutcome {
  // The run's files in a fresh folder whose name starts with `name`.
  explicit DosBoxOutcome(const std::string& name) : scratch("dosbox_" + name), folder(scratch.Path()) {}

  bool ran = false;       // DOSBox started, ran the batch to its end and exited
  test::Scratch scratch;  // drive C:, removed with the outcome
  std::string folder;     // its path: the files the batch wrote
  std::string log;        // what DOSBox wrote, for failure messages
  std::vector<std::string> screenshots;  // the PNG files, in the order asked for
};

// Batch lines that run `program` and keep its exit code, as `if errorlevel`
// sees it, in the file RC.TXT: 0, 1, 255, or "other". Several runs in one
// batch each need a `run` of their own, one character, in their labels and
// file (RC<run>.TXT): DOS reads only the first eight of a label.
std::vector<std::string> RunKeepingExitCode(const std::string& program, const std::string& run = "");
// The exit code kept by RunKeepingExitCode, or -1 when there is none.
int KeptExitCode(const DosBoxOutcome& outcome, const std::string& run = "");

// `name` starts the scratch folder's name (the test's, for a reader of a
// failure); each run has a fresh one, so that runs can go in parallel.
DosBoxOutcome RunDosBox(const std::string& name, const DosBoxSession& session, const DosFiles& files = {});

std::string ReadFile(const std::string& path);

}  // namespace dos_test
