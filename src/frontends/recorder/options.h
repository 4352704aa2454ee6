// Command line of korvex-record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "pc/model/adapter.h"

namespace recorder {

struct Options {
  std::vector<std::int64_t> keyAtUs;   // empty (and no passes): one key waiting from the start
  int passes = 0;                      // the machine's own key at the end of pass N; 0: none
  std::optional<std::int64_t> breakAtUs;
  std::uint8_t startAttribute = 0x07;
  std::optional<std::uint8_t> startMode;  // default: the adapter's power-on mode
  model::Adapter adapter = model::Adapter::kVga;
  std::string binPath;  // each path: empty when not asked for, "-" for standard output
  std::string tracePath;
  std::string castPath;
  std::string pngPath;
  std::string gifPath;
  std::string videoPath;  // its extension picks the container; "-" is Matroska
  std::string screenName;  // flash, logo or credits: show that screen alone
  bool castTimestamp = false;
  std::optional<std::int64_t> pngAtUs;  // the picture at that time instead of the exit
  std::optional<int> scale;             // pixels per VGA pixel, both ways (default 1; a video's own)
  bool aspect = false;                  // 720x540: the rows stretched to a 4:3 monitor
  bool gifOnce = false;                 // the GIF plays once and stays on its end; default: it repeats
  bool sideBySide = false;              // the PNG of a run on each kind of card
  std::optional<int> fps;               // the video samples the VGA's frames at this rate
  bool quiet = false;                   // no progress line on a terminal
};

// The options, each writing into `options` as it is parsed, and what they
// need of each other checked at the end.
cli::CommandLine DeclareCommandLine(Options& options);

// The largest --fps.
constexpr int kMaxFps = 240;

// The largest virtual time an option takes, in milliseconds: eleven days.
constexpr std::int64_t kMaxTimeMs = 1000000000;

// Each option's line in --help (called by DeclareCommandLine).
void DescribeOptions(cli::CommandLine& line);

// What --help prints, with the options' helps of `line` (the command line
// of DeclareCommandLine).
std::string HelpText(const cli::CommandLine& line);

}  // namespace recorder
