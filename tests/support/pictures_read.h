// Pictures the tests read back: a window or screen as xwd took it from the
// X server, and a PNG, both as 8-bit RGB.
#pragma once

#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_pictures {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

namespace detail {

inline std::uint32_t Big32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

inline bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

inline int MaskShift(std::uint32_t mask) {
  int shift = 0;
  for (; mask != 0 && (mask & 1) == 0; mask >>= 1) ++shift;
  return shift;
}

}  // namespace detail

// X Window Dump, version 7, a ZPixmap of 24 or 32 bits a pixel in a
// true-colour visual (what Xvfb -screen WxHx24 gives).
inline bool ReadXwd(const char* path, Picture& picture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return detail::Fail(error, std::string("cannot read ") + path);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return detail::Fail(error, "not an xwd file");
  std::uint32_t field[25];
  for (int i = 0; i < 25; ++i) field[i] = detail::Big32(bytes, static_cast<std::size_t>(i) * 4);
  const std::uint32_t headerSize = field[0], version = field[1], format = field[2], width = field[4], height = field[5];
  const std::uint32_t byteOrder = field[7], bitsPerPixel = field[11], bytesPerLine = field[12];
  const std::uint32_t redMask = field[14], greenMask = field[15], blueMask = field[16], colours = field[19];
  if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return detail::Fail(error, "unsupported xwd layout");
  const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
  if (bytes.size() < data + static_cast<std::size_t>(bytesPerLine) * height) return detail::Fail(error, "xwd file cut short");
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  const int pixelBytes = static_cast<int>(bitsPerPixel / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * pixelBytes;
      std::uint32_t pixel = 0;
      for (int b = 0; b < pixelBytes; ++b) {
        const std::uint32_t byte = bytes[at + static_cast<std::size_t>(b)];
        pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (pixelBytes - 1 - b));
      }
      std::uint8_t* out = &picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      out[0] = static_cast<std::uint8_t>((pixel & redMask) >> detail::MaskShift(redMask));
      out[1] = static_cast<std::uint8_t>((pixel & greenMask) >> detail::MaskShift(greenMask));
      out[2] = static_cast<std::uint8_t>((pixel & blueMask) >> detail::MaskShift(blueMask));
    }
  }
  return true;
}

inline bool ReadPng(const char* path, Picture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return detail::Fail(error, std::string(path) + ": " + image.message);
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    return detail::Fail(error, std::string(path) + ": " + image.message);
  }
  return true;
}

}  // namespace test_pictures
