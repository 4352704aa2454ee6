// The one line korvex-record keeps updating on standard error while a long
// recording runs, when standard error is a terminal:
//   12.3 s of 60.6 s, frame 862 of 4247, 4.1x real time, 11 s left
// It shows once the work has taken a second, is redrawn a few times a
// second as wide as the terminal is then, and is cleared when the run
// ends, by a signal too, so that nothing of it stays above the shell's
// prompt. The run's length is worked out from the options beforehand
// (ExpectedEndUs), without running it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "frontends/recorder/options.h"
#include "frontends/recorder/record_run.h"

namespace recorder {

// The virtual time at which the run the options ask for ends: exact for a
// run ended by a key or by --passes, and the moment of Ctrl-Break for one
// that --break-at ends during the drips.
std::int64_t ExpectedEndUs(const Options& options);

// The frames of the outputs that count frames, at virtual time `us`: the
// video's, else the GIF's, else the card's.
std::int64_t FramesAtUs(const Options& options, std::int64_t us);

// A terminal's width where it cannot be told.
constexpr std::size_t kUnknownWidthColumns = 80;

// The line, without the carriage return: `doneUs` of `totalUs` virtual
// time after `wallUs` of this machine's, on a terminal `columns` wide. It
// leaves the last column free, so that it never wraps, where a carriage
// return would not bring it back; where the whole does not fit, the frame
// count goes first, then the speed, then the time left, then everything.
std::string ProgressLine(std::int64_t doneUs, std::int64_t totalUs, std::int64_t frames, std::int64_t totalFrames,
                         std::int64_t wallUs, std::size_t columns);

// Blanks what the line has left on the terminal `fd`, as the end of a run
// does; safe in a signal handler that ends the process.
void BlankShownLine(int fd);

class Progress final : public RunWatcher {
 public:
  using Write = std::function<void(const std::string&)>;
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  // The terminal's width now, in columns; 0 when it cannot be told.
  using Columns = std::function<std::size_t()>;
  // `write` puts bytes on the terminal; `now` is the wall clock.
  Progress(const Options& options, Write write, Columns columns, Now now = std::chrono::steady_clock::now);

  void Started(model::Machine& machine, model::VirtualClock& clock) override;
  void Ended(const model::Machine& machine, std::int64_t endUs) override;

  // How long the work runs before the line shows, and between redraws.
  static constexpr std::chrono::milliseconds kFirstShow{1000};
  static constexpr std::chrono::milliseconds kRedraw{250};
  // How often, in virtual time, the wall clock is looked at.
  static constexpr std::int64_t kLookUs = 20000;

 private:
  std::int64_t Passed(std::int64_t us);

  const Options& options_;
  Write write_;
  Columns columns_;
  Now now_;
  std::int64_t totalUs_;
  std::chrono::steady_clock::time_point startedAt_{};
  std::chrono::steady_clock::time_point drawnAt_{};
  bool drawn_ = false;
  std::size_t shownLength_ = 0;  // the columns that may hold the line's characters
};

}  // namespace recorder
