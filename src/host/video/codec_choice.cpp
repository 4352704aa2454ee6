#include "host/video/codec_choice.h"

namespace video {

// Lossless RGB for the master; for the 4:2:0 files the quality and speed
// measured on the intro's picture (see the README).
CodecChoice ChoiceFor(Container container) {
  switch (container) {
    case Container::kMatroska:
      return {"matroska", "libx264rgb", AV_PIX_FMT_RGB24, {{"qp", "0"}, {"preset", "ultrafast"}}, {}};
    case Container::kMp4:
      return {"mp4", "libx264", AV_PIX_FMT_YUV420P, {{"preset", "ultrafast"}, {"crf", "18"}},
              {{"movflags", "+faststart"}}};
    case Container::kWebm:
      return {"webm",
              "libvpx-vp9",
              AV_PIX_FMT_YUV420P,
              {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "30"}},
              {},
              true};
  }
  return {};
}

void DescribeColour(AVCodecContext& encoder, AVPixelFormat pixelFormat) {
  if (pixelFormat == AV_PIX_FMT_YUV420P) {
    encoder.color_range = AVCOL_RANGE_JPEG;
    encoder.colorspace = AVCOL_SPC_SMPTE170M;  // the BT.601 matrix
    encoder.color_primaries = AVCOL_PRI_BT709;  // sRGB's primaries
    encoder.color_trc = AVCOL_TRC_IEC61966_2_1;
    encoder.chroma_sample_location = AVCHROMA_LOC_CENTER;
  } else {
    encoder.color_range = AVCOL_RANGE_JPEG;
    encoder.colorspace = AVCOL_SPC_RGB;
    encoder.color_primaries = AVCOL_PRI_BT709;
    encoder.color_trc = AVCOL_TRC_IEC61966_2_1;
  }
}

}  // namespace video
