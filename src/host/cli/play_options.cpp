/*
 * Binds the play options to a command line: the handlers write into the caller's struct by
 * reference, so it must outlive the parse, after which --pause without --loop is refused.
 */
#include "host/cli/play_options.h"

namespace cli {

void DeclarePasses(CommandLine& line, int& passes) {
  line.Number("passes", 1, kMaxPasses, [&passes](std::int64_t n) { passes = static_cast<int>(n); });
}

void DeclarePlay(CommandLine& line, PlayOptions& options) {
  DeclarePasses(line, options.passes);
  line.Flag("loop", [&options] { options.loop = true; })
      .Amount("pause", "seconds", 3, kMaxPauseSeconds, [&options](std::int64_t ms) { options.pauseMs = ms; })
      .Together([&options] { return options.pauseMs >= 0 && !options.loop ? "--pause needs --loop" : ""; });
}

}  // namespace cli
