/*
 * Keeps one frame buffer that each redraw overwrites, so a returned pointer shows the newest
 * picture, not the one it came with.
 */
#include "frontends/window/shown_picture.h"

namespace window {

const vga::Frame* ShownPicture::Next(const vga::ScreenState& state, std::int64_t frameNumber) {
  if (drawn_ && vga::SamePicture(state, frameNumber, state_, frameNumber_)) return nullptr;
  vga::Rasterise(card_, state, frameNumber, frame_);
  state_ = state;
  frameNumber_ = frameNumber;
  drawn_ = true;
  return &frame_;
}

}  // namespace window
