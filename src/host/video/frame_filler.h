// The pictures into the encoder's frame: RGB copied as it is, or converted
// to Y'CbCr 4:2:0. The frame keeps the picture before, so only the rows
// that changed are filled again.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include "host/images/image.h"
#include "host/video/yuv.h"

namespace video {

class FrameFiller {
 public:
  explicit FrameFiller(YuvCoding coding) : yuv_(coding) {}

  // `frame` (writable, RGB24 or YUV420P, `picture`'s size) made `picture`;
  // it must hold the picture given last.
  void Fill(const images::Image& picture, AVFrame& frame);

 private:
  YuvConverter yuv_;
  images::Image previous_;  // the picture last given
};

}  // namespace video
