// The build tools' way of writing their output: into a file beside it,
// renamed over it once whole, so that a failed write leaves the old output
// (or none) and never half of a new one.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace whole_file {

// "" when `path` now holds `bytes`, else "cannot write PATH".
inline std::string Write(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return "cannot write " + temporary;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return "cannot write " + path;
  }
  return "";
}

}  // namespace whole_file
