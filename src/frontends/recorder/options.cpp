#include "frontends/recorder/options.h"

#include <getopt.h>

#include <bitset>
#include <cctype>
#include <iterator>
#include <utility>

namespace recorder {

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

namespace {

// getopt_long's values for the long options; single letters are their own.
enum OptionId : int {
  kKeyAt = 256,
  kBreakAt,
  kStartAttr,
  kStartMode,
  kBin,
  kTrace,
  kCast,
  kCastTimestamp,
  kPng,
  kPngAt,
  kGif,
  kScale,
  kAspect,
  kLoop,
  kScreen,
  kVersion,
  kOptionIdEnd
};

constexpr option kLongOptions[] = {
    {"key-at", required_argument, nullptr, kKeyAt},
    {"break-at", required_argument, nullptr, kBreakAt},
    {"start-attr", required_argument, nullptr, kStartAttr},
    {"start-mode", required_argument, nullptr, kStartMode},
    {"bin", required_argument, nullptr, kBin},
    {"trace", required_argument, nullptr, kTrace},
    {"cast", required_argument, nullptr, kCast},
    {"cast-timestamp", no_argument, nullptr, kCastTimestamp},
    {"png", required_argument, nullptr, kPng},
    {"png-at", required_argument, nullptr, kPngAt},
    {"gif", required_argument, nullptr, kGif},
    {"scale", required_argument, nullptr, kScale},
    {"aspect", no_argument, nullptr, kAspect},
    {"loop", no_argument, nullptr, kLoop},
    {"screen", required_argument, nullptr, kScreen},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

constexpr int kMaxScale = 8;

std::string NameOf(int id) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == id) return std::string("--") + o.name;
  }
  return "-" + std::string(1, static_cast<char>(id));
}

std::optional<int> ParseScale(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxScale) return std::nullopt;
  return value;
}

// Checks one option's value into `options`; false with the reason.
bool Apply(int id, const std::string& value, Options& options, std::string& error) {
  const std::string name = NameOf(id);
  switch (id) {
    case kKeyAt:
    case kBreakAt:
    case kPngAt: {
      const std::optional<std::int64_t> us = ParseMilliseconds(value);
      if (!us) {
        error = "option " + name + " wants milliseconds (like 1500 or 2.5, at most 1000000000), not '" + value + "'";
        return false;
      }
      if (id == kKeyAt) options.keyAtUs.push_back(*us);
      if (id == kBreakAt) options.breakAtUs = *us;
      if (id == kPngAt) options.pngAtUs = *us;
      return true;
    }
    case kStartAttr:
    case kStartMode: {
      const std::optional<std::uint8_t> byte = ParseHexByte(value);
      if (!byte) {
        error = "option " + name + " wants one or two hex digits, not '" + value + "'";
        return false;
      }
      (id == kStartAttr ? options.startAttribute : options.startMode) = *byte;
      return true;
    }
    case kScreen:
      if (value != "flash" && value != "logo" && value != "credits") {
        error = "option --screen wants flash, logo or credits, not '" + value + "'";
        return false;
      }
      options.screenName = value;
      return true;
    case kScale: {
      const std::optional<int> scale = ParseScale(value);
      if (!scale) {
        error = "option --scale wants a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + value + "'";
        return false;
      }
      options.scale = *scale;
      return true;
    }
    case kCastTimestamp:
      options.castTimestamp = true;
      return true;
    case kAspect:
      options.aspect = true;
      return true;
    case kLoop:
      options.loop = true;
      return true;
    default:
      break;
  }
  if (value.empty()) {
    error = "option " + name + " needs a file name";
    return false;
  }
  std::string& path = id == kBin     ? options.binPath
                      : id == kTrace ? options.tracePath
                      : id == kCast  ? options.castPath
                      : id == kPng   ? options.pngPath
                                     : options.gifPath;
  path = value;
  return true;
}

// What the options ask for together; false with the reason.
bool CheckTogether(const Options& options, std::string& error) {
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--bin", &options.binPath}, {"--trace", &options.tracePath}, {"--cast", &options.castPath},
      {"--png", &options.pngPath}, {"--gif", &options.gifPath}};
  const char* toStandardOutput = nullptr;
  bool any = false;
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const std::string& path = *outputs[i].second;
    if (path.empty()) continue;
    any = true;
    if (path == "-") {
      if (toStandardOutput != nullptr) {
        error = std::string("only one output can go to standard output, not both ") + toStandardOutput + " and " +
                outputs[i].first;
        return false;
      }
      toStandardOutput = outputs[i].first;
      continue;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (*outputs[j].second == path) {
        error = std::string(outputs[j].first) + " and " + outputs[i].first + " both name '" + path + "'";
        return false;
      }
    }
  }
  if (!any) {
    error = "nothing to write: give --bin, --trace, --cast, --png or --gif FILE ('-' for standard output)";
    return false;
  }
  const std::pair<bool, const char*> needs[] = {
      {options.castTimestamp && options.castPath.empty(), "option --cast-timestamp needs --cast FILE"},
      {options.pngAtUs && options.pngPath.empty(), "option --png-at needs --png FILE"},
      {options.loop && options.gifPath.empty(), "option --loop needs --gif FILE"},
      {(options.scale != 1 || options.aspect) && options.pngPath.empty() && options.gifPath.empty(),
       "options --scale and --aspect need --png or --gif FILE"},
  };
  for (const auto& [missing, message] : needs) {
    if (missing) {
      error = message;
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  storage.emplace_back("korvex-record");
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Options options;
  std::bitset<kOptionIdEnd> seen;
  optind = 0;  // glibc: start afresh, so that the parser can be used again
  opterr = 0;  // the messages are ours, one line each
  const int argc = static_cast<int>(argv.size()) - 1;
  for (;;) {
    const int id = getopt_long(argc, argv.data(), ":h", kLongOptions, nullptr);
    if (id == -1) break;
    if (id == ':') {
      error = "option " + NameOf(optopt) + " needs a value";
      return std::nullopt;
    }
    if (id == '?') {
      if (optopt >= kKeyAt) {
        error = "option " + NameOf(optopt) + " takes no value";
      } else if (optopt != 0) {
        error = "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
      } else {
        const std::string given = argv[static_cast<std::size_t>(optind - 1)];
        error = "unknown or ambiguous option '" + given.substr(0, given.find('=')) + "'";
      }
      return std::nullopt;
    }
    if (id == 'h') {
      options.help = true;
      continue;
    }
    if (id == kVersion) {
      options.version = true;
      continue;
    }
    if (id != kKeyAt) {
      if (seen[static_cast<std::size_t>(id)]) {
        error = "option " + NameOf(id) + " given twice";
        return std::nullopt;
      }
      seen[static_cast<std::size_t>(id)] = true;
    }
    if (!Apply(id, optarg != nullptr ? optarg : "", options, error)) return std::nullopt;
  }
  if (optind < argc) {
    error = "unexpected argument '" + std::string(argv[static_cast<std::size_t>(optind)]) + "'";
    return std::nullopt;
  }
  if (options.help || options.version) return options;
  if (!CheckTogether(options, error)) return std::nullopt;
  return options;
}

}  // namespace recorder
