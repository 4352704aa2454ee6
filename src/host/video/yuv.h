// RGB pictures as Y'CbCr 4:2:0, the form H.264 and VP9 players take: a luma
// sample per pixel and a pair of colour samples per 2x2 pixels, each pair
// from the mean of its four pixels (sited at their centre).
#pragma once

#include <array>
#include <cstdint>

#include "host/images/image.h"

namespace video {

struct YuvCoding {
  double kr = 0.2126;  // the matrix's red and blue weights in luma (BT.709)
  double kb = 0.0722;
  bool fullRange = true;  // 0-255 for luma and colour; false: 16-235 and 16-240
};

class YuvConverter {
 public:
  explicit YuvConverter(YuvCoding coding);

  // Rows [firstRow, endRow) of `picture` (both even; its width and height
  // even) into the three planes: luma at full size, Cb and Cr at half.
  void Convert(const images::Image& picture, int firstRow, int endRow, std::uint8_t* const planes[3],
               const int lineBytes[3]) const;

 private:
  // Each component's part of Y', Cb and Cr in 1/65536, offsets included.
  std::array<std::array<std::int32_t, 256>, 3> luma_{};
  std::array<std::array<std::int32_t, 256>, 3> cb_{};
  std::array<std::array<std::int32_t, 256>, 3> cr_{};
};

}  // namespace video
