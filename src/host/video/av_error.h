// libav's error codes as the one line the encoder reports.
#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace video {

// "what: libav's words for code".
inline std::string DescribeAvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace video
