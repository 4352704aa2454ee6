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

}  // namespace window
