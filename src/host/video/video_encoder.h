// A video file written as its frames come, through libavformat and
// libavcodec: Matroska with lossless RGB H.264, MP4 with H.264 4:2:0 and its
// index in front, WebM with VP9 4:2:0. Every frame lasts the same time.
//
// The encoders live in a module of their own (korvex-video.so), loaded only
// when a video is made: linked into the recorder, libavcodec's hundred-odd
// libraries would cost every run 70 ms and 26 MB before it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/output/output_file.h"
#include "host/video/container.h"
#include "host/images/image.h"

namespace video {

struct VideoSettings {
  Container container = Container::kMatroska;
  int widthPx = 0;  // even
  int heightPx = 0;
  // Each frame's length in seconds, frameNum / frameDen.
  std::int64_t frameNum = 1;
  std::int64_t frameDen = 1;
};

// Where the video's bytes go: in order, and for the containers that fill in
// sizes and indexes afterwards, back over what was written.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  // 0, or the errno of the first write that failed, this or an earlier.
  virtual int Write(const char* data, std::size_t size) = 0;
  virtual bool CanSeek() const = 0;
  // lseek's meaning; -1 on failure.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
  // Bytes already written, without moving the write position: the count (0
  // at the end), or -1.
  virtual std::int64_t ReadAt(std::int64_t offset, char* data, std::size_t size) = 0;
};

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // Writes the file's header; false with one line in `error`.
  virtual bool Open(std::string& error) = 0;
  // The next frame: `picture` (the settings' size), or the one before again.
  virtual bool AddFrame(const images::Image& picture, std::string& error) = 0;
  virtual bool RepeatFrame(std::string& error) = 0;
  // The encoder's last frames and the file's index.
  virtual bool Finish(std::string& error) = 0;
};

// Loads the module of the encoders, once; false with one line in `error`
// (naming the package that holds it when it is not installed).
bool LoadVideoModule(std::string& error);

// An encoder writing into `file` (open, seekable for an MP4, outliving the
// encoder); null with one line in `error` when the module cannot be loaded.
std::unique_ptr<VideoEncoder> MakeVideoEncoder(const VideoSettings& settings, output::OutputFile& file,
                                               std::string& error);

}  // namespace video

// The module's one entry point.
extern "C" video::VideoEncoder* korvex_make_video_encoder(const video::VideoSettings* settings,
                                                          video::VideoSink* sink);
