// The run as a video: every frame the VGA drew (or, with --fps, the frame
// on the screen at each sampling moment), each scan line drawn from the
// screen as it was when the beam started that line, written to the file as
// the run goes. Another card's picture is drawn by the VGA's frames, its
// lines spread over the VGA's 400.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/output/output_file.h"
#include "frontends/recorder/options.h"
#include "frontends/recorder/record_run.h"
#include "pc/model/machine_observer.h"
#include "host/vga/card.h"
#include "host/images/image.h"
#include "host/vga/rasteriser.h"
#include "host/video/container.h"
#include "host/video/video_encoder.h"

namespace recorder {

class VideoRecording final : public RunWatcher, private model::MachineObserver {
 public:
  // `file` must be open and outlive the recording.
  VideoRecording(const Options& options, output::OutputFile& file);
  ~VideoRecording() override;

  // Whether the checked file can take the video the options ask for (an
  // MP4 cannot go to a pipe or a device); false with one line in `error`.
  static bool Fits(const Options& options, const output::OutputFile& file, std::string& error);
  // Before the run: the file's header; false with one line in `error`.
  bool Open(std::string& error);
  void Started(model::Machine& machine, model::VirtualClock& clock) override;
  void Ended(const model::Machine& machine, std::int64_t endUs) override;
  // After the run: the last frames and the index.
  bool Finish(std::string& error);
  // The encoder or a write has failed: the rest of the run is for nothing.
  bool Failed() const { return !error_.empty(); }

 private:
  // A stretch of the frame's lines drawn from one state.
  struct Stretch {
    int firstLine = 0;
    vga::ScreenState state;
  };

  // Anything the VGA shows may have changed.
  void Changed() { ++changes_; }
  void OnCellStored(std::uint16_t, std::uint8_t, std::uint8_t) override { Changed(); }
  void OnCursorPlaced(std::uint8_t, std::uint8_t) override { Changed(); }
  void OnCursorShape(std::uint8_t, std::uint8_t) override { Changed(); }
  void OnVideoMode(std::uint8_t) override { Changed(); }
  void OnDacWritten(std::uint8_t, model::Rgb6) override { Changed(); }
  void OnShow() override { Changed(); }

  // The beam starts line_ of frame_: takes its state; returns the next
  // line's moment.
  std::int64_t LineStarts();
  std::int64_t NextMoment() const;
  // Frame frame_ is drawn whole: it goes to the video as every video frame
  // that shows it.
  void FrameDrawn();
  // The VGA frame that video frame `videoFrame` shows.
  std::int64_t VgaFrameOf(std::int64_t videoFrame) const;

  std::string path_;
  output::OutputFile& file_;
  const vga::Card& card_;
  video::Container container_;
  images::ScaleOptions scale_;
  int fps_ = 0;  // 0: the VGA's own rate
  video::VideoSettings settings_;
  std::unique_ptr<video::VideoEncoder> encoder_;  // from Open
  std::string error_;  // the first failure while the run went on

  const model::Machine* machine_ = nullptr;
  std::uint64_t changes_ = 0;
  std::uint64_t changesTaken_ = ~std::uint64_t{0};  // none taken yet
  vga::ScreenState current_;  // as last taken

  std::int64_t frame_ = 0;  // the VGA frame being drawn
  int line_ = 0;            // the card's line whose moment comes next
  std::vector<Stretch> stretches_;  // of frame_, the first from line 0
  std::size_t stretchCount_ = 0;    // used of stretches_ (kept, not freed)
  std::int64_t nextVideoFrame_ = 0;
  std::int64_t lastVideoFrame_ = -1;  // known once the run has ended; -1 before
  bool ended_ = false;

  // The last frame given to the encoder, for handing it the same again.
  bool lastWholeFromOneState_ = false;
  vga::ScreenState lastState_;
  std::int64_t lastFrame_ = -1;
  vga::Frame picture_;  // the card's size
  images::Image scaled_;
};

}  // namespace recorder
