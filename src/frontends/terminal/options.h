// korvex-intro's command line. The DOS program takes none; the terminal
// program is a Unix tool around it, with the conventions of one.
#pragma once

#include <optional>
#include <string>

#include "text_render/colour_mode.h"

namespace terminal {

struct IntroOptions {
  std::optional<text_render::ColourMode> colours;  // --colours
};

enum class CommandLine {
  kRun,
  kHelp,
  kVersion,
  kBad,  // the reason in `error`, one line
};

// getopt_long's rules: --opt=value and --opt value, -- ends the options.
CommandLine ParseCommandLine(int argc, char** argv, IntroOptions& options, std::string& error);

// What --help prints.
const char* HelpText();

}  // namespace terminal
