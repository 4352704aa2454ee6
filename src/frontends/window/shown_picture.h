// The card's frames as the window shows them: a frame is drawn anew only
// when something on it can differ from the picture shown, the blinking
// characters' and the cursor's phases included, so that an unchanging
// screen costs nothing and a blinking one still blinks.
#pragma once

#include <cstdint>

#include "host/vga/card.h"
#include "host/vga/rasteriser.h"

namespace window {

class ShownPicture {
 public:
  explicit ShownPicture(const vga::Card& card) : card_(card) {}

  // The picture of frame `frameNumber` of the screen `state`, or null when
  // it is the one shown now.
  const vga::Frame* Next(const vga::ScreenState& state, std::int64_t frameNumber);

 private:
  const vga::Card& card_;
  vga::Frame frame_;
  vga::ScreenState state_;
  std::int64_t frameNumber_ = 0;
  bool drawn_ = false;
};

}  // namespace window
