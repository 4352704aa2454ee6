#include "vga/image.h"

#include <algorithm>

namespace vga {

Image ScaleFrame(const Frame& frame, ScaleOptions options) {
  Image image;
  ScaleFrame(frame, options, image);
  return image;
}

void ScaleFrame(const Frame& frame, ScaleOptions options, Image& image) {
  const int factor = std::clamp(options.factor, 1, kMaxScale);
  const int height = (options.aspect ? kAspectHeightPx : kFrameHeightPx) * factor;
  image.widthPx = kFrameWidthPx * factor;
  image.heightPx = height;
  image.pixels.resize(static_cast<std::size_t>(image.widthPx) * height);
  for (int y = 0; y < height; ++y) {
    const int sourceY = static_cast<int>(static_cast<long>(y) * kFrameHeightPx / height);
    Rgb8* out = &image.At(0, y);
    if (y > 0 && sourceY == static_cast<int>(static_cast<long>(y - 1) * kFrameHeightPx / height)) {
      std::copy_n(out - image.widthPx, image.widthPx, out);  // the same row again
      continue;
    }
    const Rgb8* in = &frame.At(0, sourceY);
    for (int x = 0; x < kFrameWidthPx; ++x) out = std::fill_n(out, factor, in[x]);
  }
}

}  // namespace vga
