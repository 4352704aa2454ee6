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
    // VP9: libvpx's fastest realtime speed. It looked 25 frames ahead
    // (68 MB at 1440x800) to no use in realtime: the frames came out the
    // same without; each of eight threads kept its own state (42 MB more)
    // and, measured, made the run slower, not faster; screen content's
    // tools make the file half the size and come nearer the picture.
    case Container::kWebm:
      return {"webm",
              "libvpx-vp9",
              AV_PIX_FMT_YUV420P,
              {{"deadline", "realtime"}, {"cpu-used", "8"}, {"crf", "30"}, {"lag-in-frames", "0"},
               {"tune-content", "screen"}},
              {},
              true,
              1};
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
