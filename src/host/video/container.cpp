/*
 * Maps a file name to its container, and a container to its default scale and whether it can be
 * streamed.
 */
#include "host/video/container.h"

#include <algorithm>
#include <cctype>

namespace video {

std::optional<Container> ContainerOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "runs.v2/intro" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "mkv") return Container::kMatroska;
  if (extension == "mp4") return Container::kMp4;
  if (extension == "webm") return Container::kWebm;
  return std::nullopt;
}

int DefaultScale(Container container) { return container == Container::kMatroska ? 1 : 2; }

bool Streams(Container container) { return container != Container::kMp4; }

}  // namespace video
