// One run of the intro (or of one screen) on a modelled PC with a virtual
// clock, and what it leaves for the output files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/output/output_file.h"
#include "frontends/recorder/options.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"

namespace recorder {

// Something that follows a run from outside the machine: the pictures.
class RunWatcher {
 public:
  virtual ~RunWatcher() = default;
  // Before the program starts (an observer may be added to the machine).
  virtual void Started(model::Machine& machine, model::VirtualClock& clock) = 0;
  // After it ended, at virtual time `endUs`.
  virtual void Ended(const model::Machine& machine, std::int64_t endUs) = 0;
};

struct RunOutputs {
  output::ByteSink* trace = nullptr;  // each null when not wanted
  output::ByteSink* cast = nullptr;
  std::vector<RunWatcher*> watchers;
  // Asked every 10 ms of the run's time: true (an output could not be
  // written) ends the run at the program's next service call, as a stop
  // does. A full disk or a reader gone would otherwise cost the rest of the
  // run, days of it for a million passes.
  std::function<bool()> writeFailed;
};

struct RunEnd {
  std::uint8_t exitCode = 0;
  std::int64_t endUs = 0;
  std::string bin;  // 4000 bytes: character, attribute, row after row
};

RunEnd RecordRun(const Options& options, RunOutputs& outputs);

// The same run with the trace and the cast (where their paths are set)
// kept in memory.
struct RunResult {
  std::uint8_t exitCode = 0;
  std::string bin;
  std::string trace;  // empty unless asked for
  std::string cast;   // empty unless asked for
};

RunResult RecordRun(const Options& options);

}  // namespace recorder
