// korvex-intro's command line. The DOS program takes none; the terminal
// program is a Unix tool around it, with the conventions of one.
#pragma once

#include <optional>
#include <string>

#include "host/cli/command_line.h"
#include "host/cli/play_options.h"
#include "frontends/terminal/pixel_choice.h"
#include "host/text_render/colour_mode.h"

namespace terminal {

struct IntroOptions {
  std::optional<text_render::ColourMode> colours;  // --colours
  std::optional<PixelRequest> pixels;              // --pixels
  cli::PlayOptions play;                           // --passes, --loop, --pause
};

// The options, each writing into `options` as it is parsed.
cli::CommandLine DeclareCommandLine(IntroOptions& options);

// What --help prints, with the options' helps of `line` (the command line
// of DeclareCommandLine).
std::string HelpText(const cli::CommandLine& line);

}  // namespace terminal
