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
  std::string binPath;
  std::string tracePath;
  std::string castPath;
  std::string screenName;  // flash, logo or credits: show that screen alone
  bool castTimestamp = false;
  bool help = false;
};

// Parses argv; on a bad option returns nullopt with the reason in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

// Milliseconds with an optional fraction ("1500", "2.25") as microseconds.
std::optional<std::int64_t> ParseMilliseconds(const std::string& text);
// One or two hex digits.
std::optional<std::uint8_t> ParseHexByte(const std::string& text);

extern const char* const kUsage;

}  // namespace recorder
