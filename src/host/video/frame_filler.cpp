/*
 * Copies or converts into the encoder's frame only the row pairs that differ from the previous
 * picture. Skipped rows keep the frame's old contents, so calls must pass a frame still holding
 * the last result.
 */
#include "host/video/frame_filler.h"

#include <cstddef>
#include <cstring>

namespace video {

void FrameFiller::Fill(const images::Image& picture, AVFrame& frame) {
  // Rows are compared in pairs, for 4:2:0's shared colour.
  const bool first = previous_.pixels.empty();
  // Gives the copy its size; the flag then forces every pair through.
  if (first) previous_ = picture;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.widthPx) * sizeof(vga::Rgb8);
  for (int y = 0; y < picture.heightPx; y += 2) {
    bool changed = first;
    for (int row = y; row < y + 2 && !changed; ++row) {
      changed = std::memcmp(&picture.At(0, row), &previous_.At(0, row), rowBytes) != 0;
    }
    if (!changed) continue;
    if (frame.format == AV_PIX_FMT_RGB24) {
      for (int row = y; row < y + 2; ++row) {
        std::memcpy(frame.data[0] + static_cast<std::ptrdiff_t>(row) * frame.linesize[0], &picture.At(0, row),
                    rowBytes);
      }
    } else {
      yuv_.Convert(picture, y, y + 2, frame.data, frame.linesize);
    }
    // Pairs need an even height.
    std::memcpy(&previous_.At(0, y), &picture.At(0, y), rowBytes * 2);
  }
}

}  // namespace video
