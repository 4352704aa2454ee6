// The video file's bytes through libavformat: an output context that writes
// into a VideoSink (and seeks in it when it can), and the opener the MP4
// muxer calls to read back what was written when it moves its index to the
// front.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include "host/video/video_encoder.h"

namespace video {

// Gives `format` its I/O over `sink`, which outlives it: false when out of
// memory. ReleaseSinkIo frees what this made.
bool AttachSinkIo(AVFormatContext& format, VideoSink& sink);
void ReleaseSinkIo(AVFormatContext& format);

}  // namespace video
