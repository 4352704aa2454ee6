// Animated GIF files through giflib, made for text-mode pictures: every
// frame's colours exact (a local colour table of the colours in the part
// that changed, at most 256), only the rectangle that changed since the
// frame before encoded, consecutive identical frames merged into one longer
// frame. Frames are encoded as they come and their bytes handed on as
// giflib makes them; only two images are kept, so that a run of any length
// takes the same memory.
//
//   GifEncoder gif(720, 400, {.repeats = false}, [&](const char* data, std::size_t size) { ... });
//   for (...) gif.AddFrame(image, 2);     // 2 centiseconds each
//   gif.Finish(lastImage, 100, error);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/images/image.h"

namespace images {

struct GifOptions {
  // false: the animation plays once and stays on its last frame (no
  // NETSCAPE2.0 loop extension); true: it repeats for ever.
  bool repeats = false;
};

// Takes the file's bytes, in order. What it was given before a failure is
// not a GIF: the receiver drops it when Finish (or AddFrame) says false.
using GifSink = std::function<void(const char* data, std::size_t size)>;

class GifEncoder {
 public:
  struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
  };

  // The header goes to `sink` at once; the sink must outlive the encoder.
  GifEncoder(int widthPx, int heightPx, GifOptions options, GifSink sink);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // Shows `image` (of the size given above) for `delayCs` centiseconds
  // after the frames before it. An image equal to the one before only
  // lengthens that frame. False once anything has failed (the reason in
  // Error()); later calls then do nothing.
  bool AddFrame(const Image& image, int delayCs);

  // Ends the animation with `image` shown for `delayCs` as a frame of its
  // own, even when it equals the frame before, so that the delays of all
  // frames but the last add up to the time the animation covers. The sink
  // then has the whole file; false with one line in `error` on failure.
  bool Finish(const Image& image, int delayCs, std::string& error);

  const std::string& Error() const { return error_; }
  int FramesWritten() const { return framesWritten_; }

 private:
  struct Writer;
  bool WriteImage(const Image& image, Rect rect, int delayCs);
  bool Flush();

  int widthPx_;
  int heightPx_;
  std::unique_ptr<Writer> writer_;
  Image shown_;    // what a viewer shows after the frames written so far
  Image pending_;  // the latest image, not written until its delay is known
  int pendingDelayCs_ = 0;
  bool havePending_ = false;
  int framesWritten_ = 0;
  GifSink sink_;
  std::string error_;
};

}  // namespace images
