/*
 * Runs the recorder as a shell command and parses the files it leaves. Record loads the final
 * screen and, when asked, goes through the trace line by line, turning its positions counted from
 * 1 into cells counted from 0. ScreenAt replays the stored cells up to a given time, so it needs a
 * Recording made with the trace.
 */
#include "pc/dos/recorder_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "pc/dos/dosbox_run.h"

namespace dos_test {

Recording Record(const std::string& folder, const std::vector<std::string>& options, bool trace) {
  const std::string bin = folder + "/model.bin";
  const std::string traceFile = folder + "/model.trace";
  std::string command = std::string("'") + KORVEX_RECORD_PATH + "' --bin '" + bin + "'";
  if (trace) command += " --trace '" + traceFile + "'";
  for (const std::string& option : options) command += " " + option;
  Recording recording;
  const int status = std::system(command.c_str());
  // Stays at -1 when the shell could not be started or did not exit normally.
  if (status != -1 && WIFEXITED(status)) recording.exitCode = WEXITSTATUS(status);
  const std::string screen = ReadFile(bin);
  recording.screen.assign(screen.begin(), screen.end());
  if (!trace) return recording;

  std::istringstream lines(ReadFile(traceFile));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    double time = 0;
    std::string event;
    fields >> time >> event;
    // Only neighbouring equal times are merged, which is enough while the trace runs in time
    // order.
    if (recording.eventTimes.empty() || recording.eventTimes.back() != time) recording.eventTimes.push_back(time);
    if (event == "cursor") {
      fields >> recording.cursorColumn >> recording.cursorRow;
      --recording.cursorColumn;
      --recording.cursorRow;
      // Column 80 of row 25 becomes 24 * 80 + 79 = 1999, the last cell.
      recording.cursorCells.push_back(recording.cursorRow * 80 + recording.cursorColumn);
    }
    if (event == "keys") fields >> recording.keysWaiting;
    if (event != "cell") continue;
    int column = 0, row = 0;
    // Read as text because the values are hexadecimal, and because >> into a std::uint8_t would
    // take a single character.
    std::string character, attribute;
    fields >> column >> row >> character >> attribute;
    recording.cells.push_back(TraceCell{time, (row - 1) * 80 + column - 1,
                                        static_cast<std::uint8_t>(std::stoi(character, nullptr, 16)),
                                        static_cast<std::uint8_t>(std::stoi(attribute, nullptr, 16))});
  }
  return recording;
}

std::vector<std::uint8_t> ScreenAt(const Recording& recording, double ms) {
  std::vector<std::uint8_t> screen(4000);
  for (int cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = 0x20;
    screen[2 * cell + 1] = 0x07;
  }
  for (const TraceCell& stored : recording.cells) {
    // Stopping here relies on the cells being in time order. A cell stored exactly at `ms` still
    // counts, and a later store to the same cell overwrites an earlier one.
    if (stored.timeMs > ms) break;
    screen[2 * stored.cell] = stored.character;
    screen[2 * stored.cell + 1] = stored.attribute;
  }
  return screen;
}

}  // namespace dos_test
