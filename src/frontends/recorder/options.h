// Command line of korvex-record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace recorder {

struct Options {
  std::vector<std::int64_t> keyAtUs;   // empty: one key waiting from the start
  std::optional<std::int64_t> breakAtUs;
  std::uint8_t startAttribute = 0x07;
  std::uint8_t startMode = 0x03;
  std::string binPath;  // each path: empty when not asked for, "-" for standard output
  std::string tracePath;
  std::string castPath;
  std::string pngPath;
  std::string gifPath;
  std::string screenName;  // flash, logo or credits: show that screen alone
  bool castTimestamp = false;
  std::optional<std::int64_t> pngAtUs;  // the picture at that time instead of the exit
  int scale = 1;                        // pixels per VGA pixel, both ways
  bool aspect = false;                  // 720x540: the rows stretched to a 4:3 monitor
  bool loop = false;                    // the GIF plays forever
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program's name; on a bad command line
// returns nullopt with the reason in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

// Milliseconds with an optional fraction ("1500", "2.25") as microseconds.
std::optional<std::int64_t> ParseMilliseconds(const std::string& text);
// One or two hex digits.
std::optional<std::uint8_t> ParseHexByte(const std::string& text);

extern const char* const kHelp;

}  // namespace recorder
