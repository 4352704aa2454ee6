#include "frontends/recorder/progress.h"

#include <algorithm>
#include <cstdio>

#include "frontends/recorder/pictures.h"
#include "host/vga/rasteriser.h"

namespace recorder {

namespace {

// The intro's timeline on the virtual clock (docs/recorder.md, "The
// virtual clock"): the first key test at the end of the first pass, one a
// pass after it, and the closing transition from the key test that finds a
// key to the exit.
constexpr std::int64_t kFirstKeyTestUs = 3521850;
constexpr std::int64_t kPassUs = 1704000;
constexpr std::int64_t kClosingUs = 512000;
// Before the console's handler is in, a Ctrl-Break is lost.
constexpr std::int64_t kBreakHandlerUs = 109850;

std::int64_t KeyTestUs(std::int64_t pass) { return kFirstKeyTestUs + (pass - 1) * kPassUs; }

std::string Seconds(std::int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(us) / 1e6);
  return text;
}

// A time still to come, as far as it can be known.
std::string Left(double seconds) {
  char text[32];
  if (seconds < 99.5) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  } else if (seconds < 99.5 * 60) {
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  } else {
    std::snprintf(text, sizeof text, "%.0f h", seconds / 3600);
  }
  return text;
}

}  // namespace

std::int64_t ExpectedEndUs(const Options& options) {
  if (!options.screenName.empty()) return 0;
  // The key test that ends the drips: the first at or after the first key.
  std::int64_t endingTestUs = INT64_MAX;
  if (options.keyAtUs.empty() && options.passes == 0) endingTestUs = KeyTestUs(1);
  for (std::int64_t atUs : options.keyAtUs) {
    const std::int64_t pass = atUs <= kFirstKeyTestUs ? 1 : (atUs - kFirstKeyTestUs + kPassUs - 1) / kPassUs + 1;
    endingTestUs = std::min(endingTestUs, KeyTestUs(pass));
  }
  if (options.passes > 0) endingTestUs = std::min(endingTestUs, KeyTestUs(options.passes));
  const std::int64_t endUs = endingTestUs + kClosingUs;
  if (options.breakAtUs && *options.breakAtUs >= kBreakHandlerUs && *options.breakAtUs < endUs) {
    return *options.breakAtUs;
  }
  return endUs;
}

std::int64_t FramesAtUs(const Options& options, std::int64_t us) {
  if (!options.videoPath.empty()) {
    return options.fps ? us * *options.fps / 1000000 : vga::FrameNumberAtUs(us);
  }
  if (!options.gifPath.empty()) return us / kGifFrameUs;
  return vga::FrameNumberAtUs(us);
}

std::string ProgressLine(std::int64_t doneUs, std::int64_t totalUs, std::int64_t frames, std::int64_t totalFrames,
                         std::int64_t wallUs) {
  std::string line = Seconds(doneUs) + " of " + Seconds(totalUs) + ", frame " + std::to_string(frames) + " of " +
                     std::to_string(totalFrames);
  if (wallUs > 0 && doneUs > 0) {
    const double speed = static_cast<double>(doneUs) / static_cast<double>(wallUs);
    char text[64];
    std::snprintf(text, sizeof text, ", %.1fx real time", speed);
    line += text;
    line += ", " + Left(static_cast<double>(std::max<std::int64_t>(totalUs - doneUs, 0)) / 1e6 / speed) + " left";
  }
  if (line.size() > kMaxColumns) line.resize(kMaxColumns);
  return line;
}

Progress::Progress(const Options& options, Write write, Now now)
    : options_(options), write_(std::move(write)), now_(std::move(now)), totalUs_(ExpectedEndUs(options)) {}

void Progress::Started(model::Machine&, model::VirtualClock& clock) {
  startedAt_ = now_();
  clock.Watch(kLookUs, [this](std::int64_t us) { return Passed(us); });
}

std::int64_t Progress::Passed(std::int64_t us) {
  const auto at = now_();
  if (at - startedAt_ >= kFirstShow && (shownLength_ == 0 || at - drawnAt_ >= kRedraw)) {
    drawnAt_ = at;
    const std::int64_t wallUs = std::chrono::duration_cast<std::chrono::microseconds>(at - startedAt_).count();
    const std::int64_t totalUs = std::max(totalUs_, us);  // a run that goes on past the estimate
    std::string line = ProgressLine(us, totalUs, FramesAtUs(options_, us), FramesAtUs(options_, totalUs), wallUs);
    const std::size_t length = line.size();
    // Spaces over what is left of a longer line before; no terminal
    // control but the carriage return.
    if (length < shownLength_) line.append(shownLength_ - length, ' ');
    write_("\r" + line);
    shownLength_ = length;
  }
  return us + kLookUs;
}

void Progress::Ended(const model::Machine&, std::int64_t) {
  if (shownLength_ == 0) return;
  // Appended: g++ 12 at -O3 gives a false -Wrestrict for "\r" + std::string.
  std::string blank(1, '\r');
  blank.append(shownLength_, ' ');
  blank += '\r';
  write_(blank);
  shownLength_ = 0;
}

}  // namespace recorder
