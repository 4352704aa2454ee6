#include "host/video/yuv.h"

#include <algorithm>
#include <cmath>

namespace video {

namespace {

constexpr double kFixedOne = 65536.0;

std::uint8_t Clamp(std::int32_t fixed) {
  return static_cast<std::uint8_t>(std::clamp((fixed + (1 << 15)) >> 16, 0, 255));
}

}  // namespace

// Y' = kr R + kg G + kb B, Cb = (B - Y') / (2 (1 - kb)), Cr = (R - Y') /
// (2 (1 - kr)), scaled to the range: full, 255 Y' and 128 + 255 C; limited,
// 16 + 219 Y' and 128 + 224 C.
YuvConverter::YuvConverter(YuvCoding coding) {
  const double kg = 1.0 - coding.kr - coding.kb;
  const double lumaScale = coding.fullRange ? 255.0 : 219.0;
  const double colourScale = coding.fullRange ? 255.0 : 224.0;
  const double lumaOffset = coding.fullRange ? 0.0 : 16.0;
  const std::array<double, 3> lumaWeight = {coding.kr, kg, coding.kb};
  for (int v = 0; v < 256; ++v) {
    for (std::size_t c = 0; c < 3; ++c) {
      const double part = v / 255.0;
      const double y = lumaWeight[c] * part;
      const double cb = ((c == 2 ? part : 0.0) - y) / (2.0 * (1.0 - coding.kb));
      const double cr = ((c == 0 ? part : 0.0) - y) / (2.0 * (1.0 - coding.kr));
      // The offsets ride on the red table, so that each sum is one lookup per component.
      luma_[c][static_cast<std::size_t>(v)] =
          static_cast<std::int32_t>(std::lround((y * lumaScale + (c == 0 ? lumaOffset : 0.0)) * kFixedOne));
      cb_[c][static_cast<std::size_t>(v)] =
          static_cast<std::int32_t>(std::lround((cb * colourScale + (c == 0 ? 128.0 : 0.0)) * kFixedOne));
      cr_[c][static_cast<std::size_t>(v)] =
          static_cast<std::int32_t>(std::lround((cr * colourScale + (c == 0 ? 128.0 : 0.0)) * kFixedOne));
    }
  }
}

void YuvConverter::Convert(const images::Image& picture, int firstRow, int endRow, std::uint8_t* const planes[3],
                           const int lineBytes[3]) const {
  const int width = picture.widthPx;
  const auto luma = [this](const vga::Rgb8& p) {
    return Clamp(luma_[0][p.red] + luma_[1][p.green] + luma_[2][p.blue]);
  };
  for (int y = firstRow; y < endRow; y += 2) {
    const vga::Rgb8* top = &picture.At(0, y);
    const vga::Rgb8* bottom = &picture.At(0, y + 1);
    std::uint8_t* lumaTop = planes[0] + static_cast<std::ptrdiff_t>(y) * lineBytes[0];
    std::uint8_t* lumaBottom = lumaTop + lineBytes[0];
    std::uint8_t* cb = planes[1] + static_cast<std::ptrdiff_t>(y / 2) * lineBytes[1];
    std::uint8_t* cr = planes[2] + static_cast<std::ptrdiff_t>(y / 2) * lineBytes[2];
    for (int x = 0; x < width; x += 2) {
      const vga::Rgb8 block[4] = {top[x], top[x + 1], bottom[x], bottom[x + 1]};
      // Most blocks are one colour, and most are the block before again.
      if (x > 0 && block[0] == top[x - 2] && block[1] == top[x - 1] && block[2] == bottom[x - 2] &&
          block[3] == bottom[x - 1]) {
        lumaTop[x] = lumaTop[x - 2];
        lumaTop[x + 1] = lumaTop[x - 1];
        lumaBottom[x] = lumaBottom[x - 2];
        lumaBottom[x + 1] = lumaBottom[x - 1];
        cb[x / 2] = cb[x / 2 - 1];
        cr[x / 2] = cr[x / 2 - 1];
        continue;
      }
      lumaTop[x] = luma(block[0]);
      lumaTop[x + 1] = luma(block[1]);
      lumaBottom[x] = luma(block[2]);
      lumaBottom[x + 1] = luma(block[3]);
      std::int32_t cbSum = 0, crSum = 0;
      for (const vga::Rgb8& p : block) {
        cbSum += cb_[0][p.red] + cb_[1][p.green] + cb_[2][p.blue];
        crSum += cr_[0][p.red] + cr_[1][p.green] + cr_[2][p.blue];
      }
      cb[x / 2] = Clamp(cbSum / 4);
      cr[x / 2] = Clamp(crSum / 4);
    }
  }
}

}  // namespace video
