// The same scenario on the modelled PC, through korvex-record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos_test {

struct TraceCell {
  double timeMs;
  int cell;  // 0-1999
  std::uint8_t character, attribute;
};

struct Recording {
  int exitCode = -1;
  std::vector<std::uint8_t> screen;  // the final 4000 bytes
  std::vector<TraceCell> cells;      // every cell stored, in order (with a trace)
  std::vector<double> eventTimes;    // the distinct times of the trace's events
  int cursorColumn = -1, cursorRow = -1;  // the last cursor record, from 0 (with a trace)
  std::vector<int> cursorCells;           // every cursor record placed, as a cell (with a trace)
  int keysWaiting = -1;                   // keystrokes left at the end (with a trace)
};

// Runs korvex-record with `options` in `folder`; with `trace` it also reads
// the trace.
Recording Record(const std::string& folder, const std::vector<std::string>& options, bool trace = false);

// The modelled screen at time `ms`: every cell stored up to then, over the
// mode-3 screen of spaces in attribute 0x07.
std::vector<std::uint8_t> ScreenAt(const Recording& recording, double ms);

}  // namespace dos_test
