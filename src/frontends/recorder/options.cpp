#include "frontends/recorder/options.h"

#include <iterator>
#include <utility>

#include "host/cli/picture_options.h"
#include "host/cli/play_options.h"
#include "pc/model/machine.h"
#include "host/images/image.h"
#include "host/video/container.h"

namespace recorder {

namespace {

// One or two hex digits.
std::optional<std::uint8_t> ParseHexByte(const std::string& text) {
  if (text.size() > 2) return std::nullopt;
  const std::optional<std::int64_t> byte = cli::WholeNumber(text, 0, 0xFF, 16);
  if (!byte) return std::nullopt;
  return static_cast<std::uint8_t>(*byte);
}

// What the options ask for together: the reason they do not fit, or "".
std::string CheckTogether(const Options& options) {
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--bin", &options.binPath}, {"--trace", &options.tracePath}, {"--cast", &options.castPath},
      {"--png", &options.pngPath}, {"--gif", &options.gifPath}, {"--video", &options.videoPath}};
  const char* toStandardOutput = nullptr;
  bool any = false;
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const std::string& path = *outputs[i].second;
    if (path.empty()) continue;
    any = true;
    if (path == "-") {
      if (toStandardOutput != nullptr) {
        return std::string("only one output can go to standard output, not both ") + toStandardOutput + " and " +
               outputs[i].first;
      }
      toStandardOutput = outputs[i].first;
      continue;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (*outputs[j].second == path) {
        return std::string(outputs[j].first) + " and " + outputs[i].first + " both name '" + cli::Escaped(path) + "'";
      }
    }
  }
  if (!any) return "nothing to write: give --bin, --trace, --cast, --png, --gif or --video FILE ('-' for standard output)";
  const std::pair<bool, const char*> needs[] = {
      {options.castTimestamp && options.castPath.empty(), "--cast-timestamp needs --cast FILE"},
      {options.pngAtUs && options.pngPath.empty(), "--png-at needs --png FILE"},
      {options.gifOnce && options.gifPath.empty(), "--gif-once needs --gif FILE"},
      {(options.scale || options.aspect) && options.pngPath.empty() && options.gifPath.empty() &&
           options.videoPath.empty(),
       "--scale and --aspect need --png, --gif or --video FILE"},
      {options.fps && options.videoPath.empty(), "--fps needs --video FILE"},
      {options.sideBySide && (options.pngPath.empty() || !options.binPath.empty() || !options.tracePath.empty() ||
                              !options.castPath.empty() || !options.gifPath.empty() || !options.videoPath.empty()),
       "--side-by-side makes a --png FILE alone"},
      {options.sideBySide && options.adapter != model::Adapter::kVga, "--side-by-side runs every card: no --adapter"},
  };
  for (const auto& [missing, message] : needs) {
    if (missing) return message;
  }
  if (options.startMode && !model::ModeAvailable(options.adapter, *options.startMode)) {
    constexpr char kHex[] = "0123456789abcdef";
    const std::string mode{kHex[*options.startMode >> 4], kHex[*options.startMode & 0x0F]};
    return "--start-mode: the " + std::string(model::TraitsOf(options.adapter).name) + " has no video mode " + mode;
  }
  return "";
}

}  // namespace

cli::CommandLine DeclareCommandLine(Options& options) {
  cli::CommandLine line("korvex-record");
  const auto path = [&line](const char* name, std::string& target) {
    line.Value(name, "a file name", [&target](const std::string& value) {
      target = value;
      return !value.empty();
    });
  };
  const auto time = [&line](const char* name, auto set) {
    line.Amount(name, "milliseconds", 3, kMaxTimeMs, set);  // in microseconds
  };
  const auto hexByte = [&line](const char* name, std::uint8_t& target) {
    line.Value(name, "one or two hex digits", [&target](const std::string& value) {
      const std::optional<std::uint8_t> byte = ParseHexByte(value);
      if (byte) target = *byte;
      return byte.has_value();
    });
  };
  time("key-at", [&options](std::int64_t us) { options.keyAtUs.push_back(us); });
  line.Repeatable();
  cli::DeclarePasses(line, options.passes);
  time("break-at", [&options](std::int64_t us) { options.breakAtUs = us; });
  hexByte("start-attr", options.startAttribute);
  line.Value("start-mode", "one or two hex digits", [&options](const std::string& value) {
    options.startMode = ParseHexByte(value);
    return options.startMode.has_value();
  });
  cli::DeclareAdapter(line, options.adapter);
  path("bin", options.binPath);
  path("trace", options.tracePath);
  path("cast", options.castPath);
  line.Flag("cast-timestamp", [&options] { options.castTimestamp = true; });
  path("png", options.pngPath);
  time("png-at", [&options](std::int64_t us) { options.pngAtUs = us; });
  path("gif", options.gifPath);
  line.Value("video", "a file name ending in .mkv, .mp4 or .webm, or '-'", [&options](const std::string& value) {
    options.videoPath = value;
    return value == "-" || video::ContainerOf(value).has_value();
  });
  line.Number("fps", 1, kMaxFps, [&options](std::int64_t n) { options.fps = static_cast<int>(n); });
  line.Number("scale", 1, images::kMaxScale, [&options](std::int64_t n) { options.scale = static_cast<int>(n); });
  cli::DeclareAspect(line, options.aspect);
  line
      .Flag("gif-once", [&options] { options.gifOnce = true; })
      // --loop is the players' loop play; a GIF repeats unless told not to.
      .Refused("loop", "--loop is the players' loop play; a GIF repeats by default, --gif-once plays it once")
      .Flag("side-by-side", [&options] { options.sideBySide = true; })
      .Flag("quiet", [&options] { options.quiet = true; })
      .Value("screen", "flash, logo or credits",
             [&options](const std::string& value) {
               options.screenName = value;
               return value == "flash" || value == "logo" || value == "credits";
             })
      .Together([&options] { return CheckTogether(options); });
  DescribeOptions(line);
  return line;
}

}  // namespace recorder
