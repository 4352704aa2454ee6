// korvex-shown-characters: runs the intro on the modelled PC's virtual clock,
// once to its end with a keystroke waiting and once broken off with
// Ctrl-Break during the drips, and writes every character code stored in a
// screen cell, two hex digits a line, in increasing order. The font tables
// are checked against this list, so a character that a drawing or the drips
// start to use fails the build where a font lacks it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "program/intro/entry.h"
#include "pc/hardware.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"
#include "whole_file/whole_file.h"

namespace {

constexpr std::int64_t kBreakDuringDripsUs = 2'500'000;

class CharacterLog final : public model::MachineObserver {
 public:
  void OnCellStored(std::uint16_t, std::uint8_t character, std::uint8_t) override { seen[character] = true; }
  std::array<bool, 256> seen{};
};

void Run(bool breakDuringDrips, CharacterLog& log) {
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine(clock, keyboard);
  machine.AddObserver(&log);
  if (breakDuringDrips) {
    clock.Schedule(kBreakDuringDripsUs, [&machine] { machine.RequestCtrlBreak(); });
  } else {
    keyboard.Press(model::kEnterKeystroke);
  }
  machine.Run(IntroMain);
  for (int cell = 0; cell < pc::kCellCount; ++cell) log.seen[machine.CharacterAt(cell)] = true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvex-shown-characters OUTPUT\n");
    return 1;
  }
  CharacterLog log;
  Run(false, log);
  Run(true, log);

  std::string text;
  for (int code = 0; code < 256; ++code) {
    if (!log.seen[static_cast<std::size_t>(code)]) continue;
    char line[8];
    std::snprintf(line, sizeof line, "%02X\n", code);
    text += line;
  }
  if (const std::string error = whole_file::Write(argv[1], text); !error.empty()) {
    std::fprintf(stderr, "korvex-shown-characters: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
