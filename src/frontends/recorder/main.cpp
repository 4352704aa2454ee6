// korvex-record: the intro on a virtual clock, as fast as the machine
// allows, writing what the PC saw.
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/recorder/options.h"
#include "frontends/recorder/output_file.h"
#include "frontends/recorder/record_run.h"

namespace {
constexpr int kUsageExit = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-record: %s\n", message.c_str());
  return kUsageExit;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<recorder::Options> options = recorder::ParseOptions(arguments, error);
  if (!options) return Fail(error + " (see --help)");
  if (options->help) {
    std::fputs(recorder::kUsage, stdout);
    return 0;
  }

  // Every output is opened before the run, so a bad path costs no run.
  recorder::OutputFile bin, trace, cast;
  if (!options->binPath.empty() && !bin.Open(options->binPath, error)) return Fail(error);
  if (!options->tracePath.empty() && !trace.Open(options->tracePath, error)) return Fail(error);
  if (!options->castPath.empty() && !cast.Open(options->castPath, error)) return Fail(error);

  const recorder::RunResult result = recorder::RecordRun(*options);

  if (bin.IsOpen() && !bin.Commit(result.bin, error)) return Fail(error);
  if (trace.IsOpen() && !trace.Commit(result.trace, error)) return Fail(error);
  if (cast.IsOpen() && !cast.Commit(result.cast, error)) return Fail(error);
  return result.exitCode;
}
