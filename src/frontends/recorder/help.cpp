/*
 * Builds the text that --help prints, in two steps. DescribeOptions attaches headings and a help
 * entry per option to a command line, and HelpText then sets the list rendered from them between a
 * usage line and closing notes on files and exit codes. DeclareCommandLine takes the first step
 * before it returns the line, so whoever holds that line can ask for the second. Several limits
 * and both special exit codes are spliced in from constants, so those parts of the text follow the
 * code.
 */
#include <string>

#include "frontends/recorder/options.h"
#include "host/cli/play_options.h"
#include "host/images/image.h"
#include "pc/hardware.h"

namespace recorder {

// Nothing here parses or stores a value. The option names are repeated as plain strings without
// their dashes, so an option renamed or added in DeclareCommandLine needs the same change here. An
// empty second argument is for an option that takes no value.
void DescribeOptions(cli::CommandLine& line) {
  // The heading spells this limit as a literal, unlike the fps and scale limits, so a changed
  // constant stops the build until the heading is changed too.
  static_assert(kMaxTimeMs == 1000000000, "the heading of the run's options says <= 1e9");
  // The line breaks inside the texts are set by hand. Figures written out here, such as the GIF's
  // 20 ms and the 4:3 height (720 * 3 / 4 = 540), have to be kept in step by hand. The trace sizes
  // agree with each other: 37 KB a second for 3600 seconds is about 133 MB.
  line.HelpHeading("Outputs (at least one; FILE '-' is standard output, for one output at most):")
      .Help("bin", "FILE",
            "the final screen: " + std::to_string(pc::kCellMemoryBytes) + " bytes, character and attribute")
      .Help("trace", "FILE",
            "every event, a line each: TIME EVENT ARGS; about 37 KB\n"
            "per virtual second while the drips run (130 MB an hour)")
      .Help("cast", "FILE", "asciicast v2 of what korvex-intro writes (24-bit colour)")
      .Help("cast-timestamp", "",
            "the wall-clock time in the cast's header (default: none,\n"
            "so that the same options give the same file)")
      .Help("png", "FILE", "the card's picture at the exit (the VGA's: 720x400)")
      .Help("png-at", "MS", "the picture at virtual time MS instead of at the exit")
      .Help("gif", "FILE",
            "the whole run as an animated GIF, a frame per 20 ms,\n"
            "repeating for ever")
      .Help("gif-once", "", "the GIF plays once and stays on its last frame")
      .Help("video", "FILE",
            "every VGA frame, each line as the beam drew it: .mkv\n"
            "lossless RGB, .mp4 H.264, .webm VP9 ('-': Matroska)")
      .Help("fps", "N",
            "the video at N frames a second, 1 to " + std::to_string(kMaxFps) + " (default: the\n"
            "card's 70.086)")
      .Help("scale", "N", "N pixels a card's pixel, 1 to " + std::to_string(images::kMaxScale) +
                              " (default 1; MP4, WebM 2)")
      .Help("no-aspect", "",
            "PNG, GIF, video: the card's own pixels, the default\n"
            "(VGA: 720x400, times --scale)")
      .Help("aspect", "", "a 4:3 monitor's shape instead (VGA: 720x540)")
      .Help("side-by-side", "", "the PNG of the run on a VGA, EGA, CGA and MDA in a row")
      .HelpHeading("Run (MS: virtual milliseconds since start, a fraction allowed, <= 1e9):")
      .Help("key-at", "MS",
            "a keystroke at MS; repeatable (default: one keystroke\n"
            "waiting from the start, unless --passes)")
      .Help("passes", "N",
            "the drips end after pass N, " + cli::PassesRange() + ", as if a key\n"
            "came during it (the run of --key-at at that key test)")
      .Help("break-at", "MS", "Ctrl-Break at MS (default: none)")
      .Help("start-attr", "HEX", "attribute of the cell under the cursor at start (07)")
      .Help("start-mode", "HEX",
            "video mode found at start (default: the adapter's\n"
            "power-on mode, 03 or on mda and hercules 07)")
      .Help("adapter", "NAME",
            "the display adapter: vga (default), ega, cga, mda or\n"
            "hercules")
      .Help("screen", "NAME", "only that screen (flash, logo, credits) on a cleared one")
      .Help("quiet", "",
            "no progress line (shown on a terminal's standard error\n"
            "when the work takes over a second)");
}

// Needs a line that DescribeOptions has already filled. main builds this text on every start, as
// an argument to Conclude, whether or not help was asked for.
std::string HelpText(const cli::CommandLine& line) {
  return "usage: korvex-record [OPTION]... OUTPUT...\n"
         "Runs the korvex intro on a modelled PC whose clock moves only when the intro\n"
         "waits, as fast as this machine allows, and writes what the PC showed.\n"
         "\n" +
         line.HelpList(20) +
         "\n"
         "Files appear whole or not at all: a regular file is written beside its place\n"
         "and renamed over it at the end, with the process's umask. A FIFO or a device\n"
         "is written as the run goes. A symbolic link is followed and its target\n"
         "written. A directory, or a path that cannot be written, is refused before\n"
         "the run. SIGINT, SIGTERM and SIGHUP remove the unfinished files.\n"
         "\n"
         "Exit codes: the intro's (0, or " +
         std::to_string(pc::kBreakExitCode) + " after Ctrl-Break); " + std::to_string(cli::kBadCommandLineExit) +
         " for a bad command\n"
         "line or a file that cannot be written, with one line on standard error.\n";
}

}  // namespace recorder
