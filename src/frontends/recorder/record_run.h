// One run of the intro (or of one screen) on a modelled PC with a virtual
// clock, and what it leaves for the output files.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/recorder/options.h"

namespace recorder {

struct RunResult {
  std::uint8_t exitCode = 0;
  std::string bin;    // 4000 bytes: character, attribute, row after row
  std::string trace;  // empty unless asked for
  std::string cast;   // empty unless asked for
};

RunResult RecordRun(const Options& options);

}  // namespace recorder
