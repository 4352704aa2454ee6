#include "frontends/recorder/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// How wide the line on the terminal is, for a signal handler to blank it.
std::atomic<std::size_t> gShownColumns{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free, "read in a signal handler");

std::size_t Width(std::size_t columns) { return columns == 0 ? kUnknownWidthColumns : columns; }
// The columns the line's words may take on a terminal `columns` wide: all
// but the last, where a character would leave the cursor waiting to wrap.
std::size_t Fits(std::size_t columns) { return Width(columns) - 1; }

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
                         std::int64_t wallUs, std::size_t columns) {
  const std::string time = Seconds(doneUs) + " of " + Seconds(totalUs);
  const std::string frameCount = ", frame " + std::to_string(frames) + " of " + std::to_string(totalFrames);
  std::string speedText, leftText;
  if (wallUs > 0 && doneUs > 0) {
    const double speed = static_cast<double>(doneUs) / static_cast<double>(wallUs);
    char text[64];
    std::snprintf(text, sizeof text, ", %.1fx real time", speed);
    speedText = text;
    leftText = ", " + Left(static_cast<double>(std::max<std::int64_t>(totalUs - doneUs, 0)) / 1e6 / speed) + " left";
  }
  // The longest that fits, a whole part dropped at a time.
  const std::size_t fits = Fits(columns);
  for (const std::string& line : {time + frameCount + speedText + leftText, time + speedText + leftText,
                                  time + leftText, time}) {
    if (line.size() <= fits) return line;
  }
  return "";
}

void BlankShownLine(int fd) {
  static constexpr char kSpaces[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::size_t left = gShownColumns.exchange(0);
  // Never wider than the terminal is now, which would wrap.
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0) left = std::min(left, Width(size.ws_col));
  if (left == 0) return;
  // Nothing to do when the terminal has gone.
  if (::write(fd, "\r", 1) != 1) return;
  while (left > 0) {
    const std::size_t part = std::min(left, sizeof kSpaces);
    if (::write(fd, kSpaces, part) != static_cast<ssize_t>(part)) return;
    left -= part;
  }
  if (::write(fd, "\r", 1) != 1) return;
}

Progress::Progress(const Options& options, Write write, Columns columns, Now now)
    : options_(options),
      write_(std::move(write)),
      columns_(std::move(columns)),
      now_(std::move(now)),
      totalUs_(ExpectedEndUs(options)) {}

void Progress::Started(model::Machine&, model::VirtualClock& clock) {
  startedAt_ = now_();
  clock.Watch(kLookUs, [this](std::int64_t us) { return Passed(us); });
}

std::int64_t Progress::Passed(std::int64_t us) {
  const auto at = now_();
  if (at - startedAt_ >= kFirstShow && (!drawn_ || at - drawnAt_ >= kRedraw)) {
    drawn_ = true;
    drawnAt_ = at;
    const std::int64_t wallUs = std::chrono::duration_cast<std::chrono::microseconds>(at - startedAt_).count();
    const std::int64_t totalUs = std::max(totalUs_, us);  // a run that goes on past the estimate
    const std::size_t columns = columns_();
    std::string line =
        ProgressLine(us, totalUs, FramesAtUs(options_, us), FramesAtUs(options_, totalUs), wallUs, columns);
    const std::size_t length = line.size();
    // Spaces over what is left of a longer line before, as far as the
    // terminal is wide now (its last column too, where a narrowed terminal
    // keeps a character of it: a space there waits to wrap until the next
    // carriage return takes the cursor back); no terminal control but the
    // carriage return.
    const std::size_t blank = std::min(shownLength_, Width(columns));
    if (length < blank) line.append(blank - length, ' ');
    write_("\r" + line);
    shownLength_ = line.size();
    gShownColumns = shownLength_;
  }
  return us + kLookUs;
}

void Progress::Ended(const model::Machine&, std::int64_t) {
  if (shownLength_ == 0) return;
  // Appended: g++ 12 at -O3 gives a false -Wrestrict for "\r" + std::string.
  std::string blank(1, '\r');
  blank.append(std::min(shownLength_, Width(columns_())), ' ');
  blank += '\r';
  write_(blank);
  shownLength_ = 0;
  gShownColumns = 0;
}

}  // namespace recorder
