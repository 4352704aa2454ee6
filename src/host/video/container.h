// Which video file a name asks for, by its extension.
#pragma once

#include <optional>
#include <string>

namespace video {

enum class Container {
  kMatroska,  // .mkv: lossless RGB, the master
  kMp4,       // .mp4: H.264 4:2:0, what every player plays
  kWebm,      // .webm: VP9 4:2:0
};

// By the last extension of the name, in any case; nullopt for any other.
std::optional<Container> ContainerOf(const std::string& path);

// Pixels per VGA pixel when none is asked for: 4:2:0 keeps one colour sample
// per 2x2 pixels, so at 2 each sample covers exactly one VGA pixel.
int DefaultScale(Container container);

// Whether the file can be written front to back to a pipe or a device:
// Matroska and WebM can; an MP4 with its index in front cannot.
bool Streams(Container container);

}  // namespace video
