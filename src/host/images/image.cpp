/*
 * Enlarges frames by repeating pixels and rows, and joins pictures into one row. The output height
 * is fixed first, and each output row is then traced back to the frame row it shows.
 */
#include "host/images/image.h"

#include <algorithm>

namespace images {

int ScaledHeightPx(int frameWidthPx, int frameHeightPx, ScaleOptions options) {
  const int factor = std::clamp(options.factor, 1, kMaxScale);
  // With the aspect only the width counts, and the division comes before the factor: 720 wide at
  // factor 2 gives 540, then 1080.
  return (options.aspect ? frameWidthPx * 3 / 4 : frameHeightPx) * factor;
}

Image ScaleFrame(const Frame& frame, ScaleOptions options) {
  Image image;
  ScaleFrame(frame, options, image);
  return image;
}

void ScaleFrame(const Frame& frame, ScaleOptions options, Image& image) {
  const int factor = std::clamp(options.factor, 1, kMaxScale);
  const int height = ScaledHeightPx(frame.widthPx, frame.heightPx, options);
  image.widthPx = frame.widthPx * factor;
  image.heightPx = height;
  image.pixels.resize(static_cast<std::size_t>(image.widthPx) * height);
  for (int y = 0; y < height; ++y) {
    // From 400 rows to 540, output rows 0 to 4 show frame rows 0, 0, 1, 2, 2.
    const int sourceY = static_cast<int>(static_cast<long>(y) * frame.heightPx / height);
    Rgb8* out = &image.At(0, y);
    if (y > 0 && sourceY == static_cast<int>(static_cast<long>(y - 1) * frame.heightPx / height)) {
      std::copy_n(out - image.widthPx, image.widthPx, out);  // the same row again
      continue;
    }
    const Rgb8* in = &frame.At(0, sourceY);
    for (int x = 0; x < frame.widthPx; ++x) out = std::fill_n(out, factor, in[x]);
  }
}

Image SideBySide(const std::vector<Image>& images, int gapPx, Rgb8 gapColour) {
  int widthPx = 0;
  int heightPx = 0;
  for (const Image& image : images) {
    // The gap is added only between pictures: widths 100 and 50 with a gap of 4 make 154.
    widthPx += (widthPx > 0 ? gapPx : 0) + image.widthPx;
    heightPx = std::max(heightPx, image.heightPx);
  }
  Image row(widthPx, heightPx);
  int left = 0;
  for (const Image& image : images) {
    if (left > 0) {
      for (int y = 0; y < heightPx; ++y) std::fill_n(&row.At(left - gapPx, y), gapPx, gapColour);
    }
    // An odd row left over goes below: a height of 2 within 5 leaves 1 row above and 2 under it.
    const int top = (heightPx - image.heightPx) / 2;
    for (int y = 0; y < image.heightPx; ++y) std::copy_n(&image.At(0, y), image.widthPx, &row.At(left, top + y));
    left += image.widthPx + gapPx;
  }
  return row;
}

}  // namespace images
