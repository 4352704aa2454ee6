#include "host/cli/play_options.h"

namespace cli {

std::string PassesRange() { return std::to_string(kMinPasses) + " to " + std::to_string(kMaxPasses); }

std::string LoopPauseSeconds() {
  static_assert(kLoopPauseMs % 1000 == 0, "the helps say whole seconds");
  return std::to_string(kLoopPauseMs / 1000);
}

void DeclarePasses(CommandLine& line, int& passes) {
  line.Number("passes", kMinPasses, kMaxPasses, [&passes](std::int64_t n) { passes = static_cast<int>(n); });
}

void DeclarePlay(CommandLine& line, PlayOptions& options) {
  DeclarePasses(line, options.passes);
  line.Flag("loop", [&options] { options.loop = true; })
      .Amount("pause", "seconds", 3, kMaxPauseSeconds, [&options](std::int64_t ms) { options.pauseMs = ms; })
      .Together([&options] { return options.pauseMs >= 0 && !options.loop ? "--pause needs --loop" : ""; });
}

}  // namespace cli
