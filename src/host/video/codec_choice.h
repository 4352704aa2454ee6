// What each container is made with: the muxer, the encoder and its options,
// the pixel format, and the colour description the encoder and its frames
// carry.
#pragma once

#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "host/video/container.h"
#include "host/video/yuv.h"

namespace video {

using AvOptions = std::vector<std::pair<const char*, const char*>>;

struct CodecChoice {
  const char* muxer;
  const char* encoder;
  AVPixelFormat pixelFormat;
  AvOptions encoderOptions;  // the encoder's own
  AvOptions muxerOptions;
  bool qualityOnly = false;  // no bit rate: the encoder's quality option alone decides
  int threads = 0;           // the encoder's threads; 0: the encoders' common number
};

// Of the conversions measured on the intro's pictures (through H.264 at
// qp 0 and ffmpeg's decoder), full-range BT.601 came back nearest the RGB
// (the README has the figures).
constexpr YuvCoding kYuvCoding{0.299, 0.114, true};

CodecChoice ChoiceFor(Container container);

// The range, matrix, primaries, transfer and chroma siting of `pixelFormat`'s
// pictures (sRGB's, in kYuvCoding's matrix for 4:2:0).
void DescribeColour(AVCodecContext& encoder, AVPixelFormat pixelFormat);

}  // namespace video
