// A video file written as its frames come, through libavformat and
// libavcodec: Matroska with lossless RGB H.264, MP4 with H.264 4:2:0 and its
// index in front, WebM with VP9 4:2:0. Every frame lasts the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "output/output_file.h"
#include "video/container.h"
#include "vga/image.h"

namespace video {

struct VideoSettings {
  Container container = Container::kMatroska;
  int widthPx = 0;  // even
  int heightPx = 0;
  // Each frame's length in seconds, frameNum / frameDen.
  std::int64_t frameNum = 1;
  std::int64_t frameDen = 1;
};

class VideoEncoder {
 public:
  // `file` must be open (and seekable for an MP4) and outlive the encoder.
  VideoEncoder(const VideoSettings& settings, output::OutputFile& file);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Writes the file's header; false with one line in `error`.
  bool Open(std::string& error);
  // The next frame: `picture` (the settings' size), or the one before again.
  bool AddFrame(const vga::Image& picture, std::string& error);
  bool RepeatFrame(std::string& error);
  // The encoder's last frames and the file's index.
  bool Finish(std::string& error);

 private:
  struct Codec;
  std::unique_ptr<Codec> codec_;
};

}  // namespace video
