#include "frontends/window/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>

#include "cli/version.h"
#include "vga/image.h"

namespace window {

namespace {

constexpr const char* kUsage =
    "usage: korvex-window [--scale N] [--no-aspect] [--exit-at-end]\n"
    "The korvex syndicatrium intro in a window, as a PC with a VGA showed it.\n"
    "  --scale N      window of N times 720x540 (720x400 with --no-aspect), N = 1 to 16; default 1\n"
    "  --no-aspect    square pixels instead of a 4:3 monitor's tall ones\n"
    "  --exit-at-end  close when the intro ends instead of keeping its last screen\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Keys: any key is a keystroke for the PC; Ctrl+Break (or Ctrl+Pause) is Ctrl-Break;\n"
    "Alt+Enter toggles full screen. Closing the window ends the intro at once.\n";

void Bad(const char* message, const char* value = nullptr) {
  if (value != nullptr) {
    std::fprintf(stderr, "korvex-window: %s: %s (see --help)\n", message, value);
  } else {
    std::fprintf(stderr, "korvex-window: %s (see --help)\n", message);
  }
}

bool ParseScale(const char* text, int& scale) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > vga::kMaxScale) return false;
  scale = static_cast<int>(value);
  return true;
}

}  // namespace

ParseOutcome ParseOptions(int argc, char** argv, Options& options) {
  enum { kScale = 1, kNoAspect, kExitAtEnd, kHelp, kVersion };
  static const option kLongOptions[] = {
      {"scale", required_argument, nullptr, kScale},     {"no-aspect", no_argument, nullptr, kNoAspect},
      {"exit-at-end", no_argument, nullptr, kExitAtEnd}, {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},       {nullptr, 0, nullptr, 0}};
  opterr = 0;
  optind = 0;  // glibc: start afresh, even after an earlier parse stopped midway
  int choice = 0;
  while ((choice = getopt_long(argc, argv, ":", kLongOptions, nullptr)) != -1) {
    switch (choice) {
      case kScale:
        if (!ParseScale(optarg, options.scale)) {
          Bad("--scale takes a whole number from 1 to 16", optarg);
          return ParseOutcome::kExitFailure;
        }
        break;
      case kNoAspect: options.aspect = false; break;
      case kExitAtEnd: options.exitAtEnd = true; break;
      case kHelp: std::fputs(kUsage, stdout); return ParseOutcome::kExitSuccess;
      case kVersion: std::printf("korvex-window %s\n", cli::kVersion); return ParseOutcome::kExitSuccess;
      case ':': Bad("an option needs a value", argv[optind - 1]); return ParseOutcome::kExitFailure;
      default: Bad("unknown option", argv[optind - 1]); return ParseOutcome::kExitFailure;
    }
  }
  if (optind < argc) {
    Bad("no arguments are taken", argv[optind]);
    return ParseOutcome::kExitFailure;
  }
  return ParseOutcome::kRun;
}

}  // namespace window
