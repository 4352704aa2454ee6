// Where the picture goes in a window of any size: the largest rectangle of
// the monitor's shape that fits, centred (black bars on the rest).
#pragma once

#include <cstdint>

namespace window {

struct Ratio {
  int width;
  int height;
};

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

inline Placement FitInto(int windowWidth, int windowHeight, Ratio ratio) {
  Placement placement{0, 0, windowWidth, windowHeight};
  if (std::int64_t{windowWidth} * ratio.height > std::int64_t{windowHeight} * ratio.width) {
    placement.width = static_cast<int>(std::int64_t{windowHeight} * ratio.width / ratio.height);
  } else {
    placement.height = static_cast<int>(std::int64_t{windowWidth} * ratio.height / ratio.width);
  }
  placement.x = (windowWidth - placement.width) / 2;
  placement.y = (windowHeight - placement.height) / 2;
  return placement;
}

// The window's size for --scale `scale` (times 720x540, or 720x400 without
// aspect) on a screen of `screenWidth` x `screenHeight` usable pixels: as
// asked, or the largest of the same shape that the screen holds. `fitted`
// says which.
struct WindowSize {
  int width = 0, height = 0;
  bool fitted = false;
};

inline WindowSize ScaledWindow(int scale, bool aspect, int frameWidth, int frameHeight, int screenWidth,
                               int screenHeight) {
  WindowSize size{frameWidth * scale, aspect ? frameWidth * scale * 3 / 4 : frameHeight * scale, false};
  if (screenWidth <= 0 || screenHeight <= 0 || (size.width <= screenWidth && size.height <= screenHeight)) return size;
  const Placement fit = FitInto(screenWidth, screenHeight, aspect ? Ratio{4, 3} : Ratio{frameWidth, frameHeight});
  return {fit.width, fit.height, true};
}

}  // namespace window
