// An RGB picture of any size, and a card's frame scaled up into one with
// nearest-neighbour pixels, for the PNG and GIF encoders and the window.
#pragma once

#include <cstddef>
#include <vector>

#include "host/vga/rasteriser.h"

namespace images {

using vga::Frame;
using vga::Rgb8;

struct Image {
  int widthPx = 0;
  int heightPx = 0;
  std::vector<Rgb8> pixels;  // row after row

  Image() = default;
  Image(int width, int height) : widthPx(width), heightPx(height), pixels(static_cast<std::size_t>(width) * height) {}
  Rgb8& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * widthPx + x]; }
  const Rgb8& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * widthPx + x]; }
  friend bool operator==(const Image&, const Image&) = default;
};

// 720x400 on a 4:3 monitor: each pixel is 1.35 times as tall as wide.
constexpr int kAspectHeightPx = 540;  // 400 rows stretched to square pixels
// The largest factor a picture is scaled by: 5760x4320 pixels at 8, with
// the aspect, already 75 MB a picture for the PNG and the GIF encoders.
constexpr int kMaxScale = 8;

struct ScaleOptions {
  int factor = 1;       // 1 to kMaxScale: each pixel becomes factor x factor
  bool aspect = false;  // rows stretched to a 4:3 shape, rows repeated as needed
};

// Every card's frame fills a 4:3 monitor: with `aspect` the picture is
// three quarters as tall as it is wide (720x400 becomes 720x540, 640x350 and
// 640x200 become 640x480), times the factor.
int ScaledHeightPx(int frameWidthPx, int frameHeightPx, ScaleOptions options);

// `options.factor` must be 1 to kMaxScale. Output row y shows frame row
// y * 400 / (540 * factor) for the VGA with `aspect`, y / factor without.
Image ScaleFrame(const Frame& frame, ScaleOptions options);
// The same into `image`, keeping its storage: for a picture every frame
// without a large allocation each time.
void ScaleFrame(const Frame& frame, ScaleOptions options, Image& image);

// `images` left to right on black, each centred in the height of the
// tallest, between them a stripe `gapPx` wide in `gapColour`.
Image SideBySide(const std::vector<Image>& images, int gapPx, Rgb8 gapColour);

}  // namespace images
