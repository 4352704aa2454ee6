// An opt-in record of a run's pace and output (KORVEX_BENCH_LOG=FILE): every
// wait with its deadline and the moment it ended, every write with its
// length and duration. Kept in memory during the run, written at the end to
// a file opened before the run, so that a bad path costs no run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/output/output_file.h"
#include "pc/model/paced_clock.h"

namespace terminal {

enum class WriteKind : std::uint8_t {
  kRepaint,  // the whole screen, after a clear
  kLevel,    // the colour table changed: a palette level
  kCells,    // cells or the cursor changed
  kLeave,    // handing the terminal back
};

class BenchLog final : public model::WaitListener {
 public:
  BenchLog();
  void WaitEnded(std::int64_t calledUs, std::int64_t deadlineUs, std::int64_t endedUs) override;
  // `startUs` before rendering, `writeUs` when the write began.
  void Write(std::int64_t startUs, std::int64_t writeUs, std::int64_t endUs, std::size_t bytes, WriteKind kind);
  // Writes the log to an opened output and commits it; false with reason.
  bool Save(output::OutputFile& file, std::int64_t wallUs, std::string& error) const;

 private:
  struct Entry {
    char type;  // 'w' wait, 'o' output
    WriteKind kind;
    std::int64_t a, b, c, d;
  };
  std::vector<Entry> entries_;
};

}  // namespace terminal
