#include "frontends/recorder/pictures.h"

#include <algorithm>

namespace recorder {

Pictures::Pictures(const Options& options, const vga::Card& card, bool png, output::ByteSink* gif)
    : card_(card), scale_{options.scale.value_or(1), options.aspect} {
  if (png) pngAtUs_ = options.pngAtUs.value_or(model::VirtualClock::kNoMoment);
  if (gif != nullptr) {
    const int widthPx = card_.FrameWidthPx() * scale_.factor;
    const int heightPx = images::ScaledHeightPx(card_.FrameWidthPx(), card_.FrameHeightPx(), scale_);
    gif_ = std::make_unique<images::GifEncoder>(widthPx, heightPx, images::GifOptions{!options.gifOnce},
                                             [gif](const char* data, std::size_t size) { gif->Write(data, size); });
  }
}

Pictures::~Pictures() = default;

std::int64_t Pictures::NextMoment() const {
  std::int64_t next = gif_ ? nextGifUs_ : model::VirtualClock::kNoMoment;
  if (pngAtUs_ && !pngMoment_) next = std::min(next, *pngAtUs_);
  return next;
}

void Pictures::Started(model::Machine& machine, model::VirtualClock& clock) {
  machine_ = &machine;
  clock.Watch(NextMoment(), [this](std::int64_t passedUs) { return Passed(passedUs); });
}

std::int64_t Pictures::Passed(std::int64_t us) {
  const vga::ScreenState state = vga::CaptureState(*machine_);
  if (gif_ && us == nextGifUs_) {
    AddGifFrame(state, us);
    nextGifUs_ += kGifFrameUs;
  }
  if (pngAtUs_ && !pngMoment_ && us == *pngAtUs_) pngMoment_ = Moment{state, vga::FrameNumberAtUs(us)};
  return NextMoment();
}

void Pictures::AddGifFrame(const vga::ScreenState& state, std::int64_t us) {
  const std::int64_t frameNumber = vga::FrameNumberAtUs(us);
  if (pending_ && vga::SamePicture(pending_->state, pending_->frameNumber, state, frameNumber)) {
    pendingCs_ += kGifFrameCs;
    return;
  }
  if (pending_) gif_->AddFrame(Picture(*pending_), pendingCs_);
  pending_ = Moment{state, frameNumber};
  pendingCs_ = kGifFrameCs;
}

void Pictures::Ended(const model::Machine& machine, std::int64_t endUs) {
  const vga::ScreenState state = vga::CaptureState(machine);
  if (gif_) {
    // The moment the last frame shows: the first frame time at or after the exit.
    const std::int64_t lastUs = (endUs + kGifFrameUs - 1) / kGifFrameUs * kGifFrameUs;
    for (; nextGifUs_ < lastUs; nextGifUs_ += kGifFrameUs) AddGifFrame(state, nextGifUs_);
    last_ = Moment{state, vga::FrameNumberAtUs(lastUs)};
  }
  if (pngAtUs_ && !pngMoment_) {
    // After the exit the screen stays as the program left it.
    const std::int64_t atUs = *pngAtUs_ == model::VirtualClock::kNoMoment ? endUs : *pngAtUs_;
    pngMoment_ = Moment{state, vga::FrameNumberAtUs(atUs)};
  }
}

const images::Image& Pictures::Picture(const Moment& moment) {
  vga::Rasterise(card_, moment.state, moment.frameNumber, frame_);
  images::ScaleFrame(frame_, scale_, picture_);
  return picture_;
}

bool Pictures::Png(std::string& out, std::string& error) { return images::EncodePng(PngPicture(), out, error); }

const images::Image& Pictures::PngPicture() { return Picture(*pngMoment_); }

bool Pictures::FinishGif(std::string& error) {
  if (pending_) gif_->AddFrame(Picture(*pending_), pendingCs_);
  pending_.reset();
  return gif_->Finish(Picture(*last_), kGifLastFrameCs, error);
}

}  // namespace recorder
