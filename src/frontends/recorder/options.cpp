#include "frontends/recorder/options.h"

#include <cctype>

namespace recorder {

const char* const kUsage =
    "usage: korvex-record [--key-at MS]... [--break-at MS] [--start-attr HEX] [--start-mode HEX]\n"
    "                     [--bin FILE] [--trace FILE] [--cast FILE [--cast-timestamp]]\n"
    "       korvex-record --screen flash|logo|credits --bin FILE\n";

std::optional<std::int64_t> ParseMilliseconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::int64_t wholeMs = 0;
  std::size_t i = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    wholeMs = wholeMs * 10 + (text[i] - '0');
    if (wholeMs > 1000000000) return std::nullopt;  // over eleven days
  }
  if (i == 0) return std::nullopt;
  std::int64_t fractionUs = 0;
  if (i < text.size()) {
    if (text[i] != '.' || i + 1 == text.size()) return std::nullopt;
    std::int64_t scale = 100;  // first fraction digit is hundreds of microseconds
    bool roundUp = false;
    for (++i; i < text.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
      const int digit = text[i] - '0';
      if (scale > 0) {
        fractionUs += digit * scale;
        scale /= 10;
      } else if (scale == 0) {
        roundUp = digit >= 5;  // the digit after microseconds rounds
        scale = -1;
      }
    }
    if (roundUp) ++fractionUs;
  }
  return wholeMs * 1000 + fractionUs;
}

std::optional<std::uint8_t> ParseHexByte(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return static_cast<std::uint8_t>(value);
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    if (name == "--cast-timestamp") {
      options.castTimestamp = true;
      continue;
    }
    const bool takesValue = name == "--key-at" || name == "--break-at" || name == "--start-attr" ||
                            name == "--start-mode" || name == "--bin" || name == "--trace" || name == "--cast" ||
                            name == "--screen";
    if (!takesValue) {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    }
    if (i + 1 == arguments.size()) {
      error = "option " + name + " needs a value";
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    if (name == "--key-at" || name == "--break-at") {
      const std::optional<std::int64_t> us = ParseMilliseconds(value);
      if (!us) {
        error = "option " + name + " wants milliseconds (like 1500 or 2.5), not '" + value + "'";
        return std::nullopt;
      }
      if (name == "--key-at") {
        options.keyAtUs.push_back(*us);
      } else {
        options.breakAtUs = *us;
      }
    } else if (name == "--start-attr" || name == "--start-mode") {
      const std::optional<std::uint8_t> byte = ParseHexByte(value);
      if (!byte) {
        error = "option " + name + " wants one or two hex digits, not '" + value + "'";
        return std::nullopt;
      }
      (name == "--start-attr" ? options.startAttribute : options.startMode) = *byte;
    } else if (name == "--screen") {
      if (value != "flash" && value != "logo" && value != "credits") {
        error = "option --screen wants flash, logo or credits, not '" + value + "'";
        return std::nullopt;
      }
      options.screenName = value;
    } else {
      if (value.empty()) {
        error = "option " + name + " needs a file name";
        return std::nullopt;
      }
      (name == "--bin" ? options.binPath : name == "--trace" ? options.tracePath : options.castPath) = value;
    }
  }
  if (!options.screenName.empty() && options.binPath.empty()) {
    error = "option --screen needs --bin FILE";
    return std::nullopt;
  }
  if (options.castTimestamp && options.castPath.empty()) {
    error = "option --cast-timestamp needs --cast FILE";
    return std::nullopt;
  }
  return options;
}

}  // namespace recorder
