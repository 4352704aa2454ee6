// korvex-page-settings OUTPUT.cmake: what the page's script shares with the
// other programs, as CMake variables for the page's script, so that it takes
// them from the headers that define them rather than repeating them: the
// limits of the settings, the intro's exit codes, the screen's rows, the
// VGA picture's size, and the display cards by name with their pictures'
// sizes. Built and run on the host; the page's build with Emscripten reads
// the file it writes.
#include <cstdio>
#include <sstream>
#include <string>

#include "host/cli/play_options.h"
#include "host/vga/card.h"
#include "host/vga/rasteriser.h"
#include "pc/hardware.h"
#include "pc/model/adapter.h"
#include "whole_file/whole_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: korvex-page-settings OUTPUT.cmake\n", stderr);
    return 2;
  }
  std::ostringstream out;
  out << "# Written by korvex-page-settings from the programs' headers.\n"
      << "set(KORVEX_MAX_PASSES " << cli::kMaxPasses << ")\n"
      << "set(KORVEX_MAX_PAUSE_SECONDS " << cli::kMaxPauseSeconds << ")\n"
      << "set(KORVEX_NORMAL_EXIT_CODE " << int{pc::kNormalExitCode} << ")\n"
      << "set(KORVEX_BREAK_EXIT_CODE " << int{pc::kBreakExitCode} << ")\n"
      << "set(KORVEX_ROWS " << pc::kRows << ")\n"
      << "set(KORVEX_FRAME_WIDTH_PX " << vga::kFrameWidthPx << ")\n"
      << "set(KORVEX_FRAME_HEIGHT_PX " << vga::kFrameHeightPx << ")\n";
  // A JavaScript object: each card's name, its number for korvex_set_adapter
  // and its picture's size.
  out << "set(KORVEX_ADAPTERS_JS \"{";
  for (const model::AdapterTraits& traits : model::kAdapterTraits) {
    const vga::Card& card = vga::CardFor(traits.adapter);
    out << (traits.adapter == model::Adapter::kVga ? "" : ", ") << traits.name << ": {index: " << static_cast<int>(traits.adapter)
        << ", width: " << card.FrameWidthPx() << ", height: " << card.FrameHeightPx() << "}";
  }
  out << "}\")\n";
  // The cards' names as a list, for the element's TypeScript declarations.
  out << "set(KORVEX_ADAPTER_NAMES \"";
  for (const model::AdapterTraits& traits : model::kAdapterTraits) {
    out << (traits.adapter == model::Adapter::kVga ? "" : ";") << traits.name;
  }
  out << "\")\n";
  const std::string error = whole_file::Write(argv[1], out.str());
  if (!error.empty()) {
    std::fprintf(stderr, "korvex-page-settings: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
