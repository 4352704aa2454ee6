#include "frontends/recorder/video_recording.h"

#include <numeric>

#include "pc/model/virtual_clock.h"

namespace recorder {

namespace {

constexpr std::int64_t kUsPerSecond = 1'000'000;

video::Container ContainerFor(const std::string& path) {
  return path == "-" ? video::Container::kMatroska : video::ContainerOf(path).value_or(video::Container::kMatroska);
}

}  // namespace

VideoRecording::VideoRecording(const Options& options, output::OutputFile& file)
    : path_(options.videoPath),
      file_(file),
      card_(vga::CardFor(options.adapter)),
      container_(ContainerFor(options.videoPath)),
      scale_{options.scale.value_or(video::DefaultScale(container_)), options.aspect},
      fps_(options.fps.value_or(0)) {
  vga::Rasterise(card_, vga::ScreenState{}, 0, picture_);  // the card's size
  images::ScaleFrame(picture_, scale_, scaled_);              // and the video's
  // Each frame lasts 900 x 449 dots of the 28.322 MHz clock, or 1/fps s.
  std::int64_t num = fps_ == 0 ? vga::kDotsPerFrame : 1;
  std::int64_t den = fps_ == 0 ? vga::kDotClockHz : fps_;
  const std::int64_t common = std::gcd(num, den);
  settings_ = video::VideoSettings{container_, scaled_.widthPx, scaled_.heightPx, num / common, den / common};
}

VideoRecording::~VideoRecording() = default;

bool VideoRecording::Fits(const Options& options, const output::OutputFile& file, std::string& error) {
  // Loaded before any output is opened: a missing module costs no file.
  if (!video::LoadVideoModule(error)) return false;
  if (video::Streams(ContainerFor(options.videoPath)) || file.CanSeek()) return true;
  error = "cannot write " + output::ShownName(options.videoPath) + ": an MP4 is written to a regular file (its index goes in front); " +
          "a pipe or a device takes .mkv or .webm";
  return false;
}

bool VideoRecording::Open(std::string& error) {
  encoder_ = video::MakeVideoEncoder(settings_, file_, error);
  if (encoder_ && encoder_->Open(error)) return true;
  error = "cannot write " + output::ShownName(path_) + ": " + error;
  return false;
}

void VideoRecording::Started(model::Machine& machine, model::VirtualClock& clock) {
  machine_ = &machine;
  machine.AddObserver(this);
  frame_ = VgaFrameOf(0);
  clock.Watch(NextMoment(), [this](std::int64_t) { return LineStarts(); });
}

std::int64_t VideoRecording::VgaFrameOf(std::int64_t videoFrame) const {
  // The frame on the screen at videoFrame / fps seconds.
  return fps_ == 0 ? videoFrame : videoFrame * vga::kDotClockHz / (fps_ * vga::kDotsPerFrame);
}

std::int64_t VideoRecording::NextMoment() const {
  if (lastVideoFrame_ >= 0 && nextVideoFrame_ > lastVideoFrame_) return model::VirtualClock::kNoMoment;
  return vga::LineMomentUs(frame_, line_ * vga::kFrameHeightPx / picture_.heightPx);
}

std::int64_t VideoRecording::LineStarts() {
  bool changed = false;
  if (changes_ != changesTaken_) {
    changesTaken_ = changes_;
    const vga::ScreenState state = vga::CaptureState(*machine_);
    changed = !(state == current_);
    if (changed) current_ = state;
  }
  if (line_ == 0 || changed) {
    if (line_ == 0) stretchCount_ = 0;
    if (stretchCount_ == stretches_.size()) stretches_.emplace_back();
    stretches_[stretchCount_++] = Stretch{line_, current_};
  }
  if (++line_ == picture_.heightPx) {
    FrameDrawn();
    line_ = 0;
    frame_ = VgaFrameOf(nextVideoFrame_);
  }
  return NextMoment();
}

void VideoRecording::FrameDrawn() {
  bool drawn = false;
  for (; VgaFrameOf(nextVideoFrame_) == frame_; ++nextVideoFrame_) {
    if (lastVideoFrame_ >= 0 && nextVideoFrame_ > lastVideoFrame_) return;
    if (!error_.empty()) continue;
    const bool oneState = stretchCount_ == 1;
    if (drawn || (oneState && lastWholeFromOneState_ &&
                              vga::SamePicture(lastState_, lastFrame_, stretches_[0].state, frame_))) {
      encoder_->RepeatFrame(error_);
      continue;
    }
    for (std::size_t i = 0; i < stretchCount_; ++i) {
      const int endLine = i + 1 < stretchCount_ ? stretches_[i + 1].firstLine : picture_.heightPx;
      vga::RasteriseLines(card_, stretches_[i].state, frame_, stretches_[i].firstLine, endLine, picture_);
    }
    images::ScaleFrame(picture_, scale_, scaled_);
    encoder_->AddFrame(scaled_, error_);
    drawn = true;
    lastWholeFromOneState_ = oneState;
    if (oneState) lastState_ = stretches_[0].state;
    lastFrame_ = frame_;
  }
}

void VideoRecording::Ended(const model::Machine&, std::int64_t endUs) {
  // Every frame up to the one during which the program ended, then those
  // that start within the second after it.
  if (fps_ == 0) {
    lastVideoFrame_ = vga::FrameNumberAtUs(endUs) + (vga::kDotClockHz + vga::kDotsPerFrame - 1) / vga::kDotsPerFrame;
  } else {
    lastVideoFrame_ = endUs * fps_ / kUsPerSecond + fps_;
  }
  Changed();  // the final screen, from the line the beam had reached
  while (NextMoment() != model::VirtualClock::kNoMoment) LineStarts();
}

bool VideoRecording::Finish(std::string& error) {
  if (error_.empty() && encoder_->Finish(error_)) return true;
  error = "cannot write " + output::ShownName(path_) + ": " + error_;
  return false;
}

}  // namespace recorder
