// frame_check WINDOW.xwd EXPECTED.png [X,Y,W,H]: whether a window's pixels,
// as xwd took them from the X server, equal a PNG pixel for pixel, apart
// from the one rectangle given. Exit 0 when they do; 1 with the first
// differences otherwise; 2 when a file cannot be read.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
};

std::uint32_t Big32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

int MaskShift(std::uint32_t mask) {
  int shift = 0;
  for (; mask != 0 && (mask & 1) == 0; mask >>= 1) ++shift;
  return shift;
}

// X Window Dump, version 7, a ZPixmap of 24 or 32 bits a pixel in a
// true-colour visual (what Xvfb -screen WxHx24 gives).
bool ReadXwd(const char* path, Picture& picture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, std::string("cannot read ") + path);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return Fail(error, "not an xwd file");
  std::uint32_t field[25];
  for (int i = 0; i < 25; ++i) field[i] = Big32(bytes, static_cast<std::size_t>(i) * 4);
  const std::uint32_t headerSize = field[0], version = field[1], format = field[2], width = field[4], height = field[5];
  const std::uint32_t byteOrder = field[7], bitsPerPixel = field[11], bytesPerLine = field[12];
  const std::uint32_t redMask = field[14], greenMask = field[15], blueMask = field[16], colours = field[19];
  if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return Fail(error, "unsupported xwd layout");
  const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
  if (bytes.size() < data + static_cast<std::size_t>(bytesPerLine) * height) return Fail(error, "xwd file cut short");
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
      out[0] = static_cast<std::uint8_t>((pixel & redMask) >> MaskShift(redMask));
      out[1] = static_cast<std::uint8_t>((pixel & greenMask) >> MaskShift(greenMask));
      out[2] = static_cast<std::uint8_t>((pixel & blueMask) >> MaskShift(blueMask));
    }
  }
  return true;
}

bool ReadPng(const char* path, Picture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return Fail(error, std::string(path) + ": " + image.message);
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    return Fail(error, std::string(path) + ": " + image.message);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: frame_check WINDOW.xwd EXPECTED.png [X,Y,W,H]\n");
    return 2;
  }
  int exceptX = 0, exceptY = 0, exceptW = 0, exceptH = 0;
  if (argc == 4 && std::sscanf(argv[3], "%d,%d,%d,%d", &exceptX, &exceptY, &exceptW, &exceptH) != 4) {
    std::fprintf(stderr, "frame_check: bad rectangle %s\n", argv[3]);
    return 2;
  }
  Picture window, expected;
  std::string error;
  if (!ReadXwd(argv[1], window, error) || !ReadPng(argv[2], expected, error)) {
    std::fprintf(stderr, "frame_check: %s\n", error.c_str());
    return 2;
  }
  if (window.width != expected.width || window.height != expected.height) {
    std::printf("sizes differ: window %dx%d, expected %dx%d\n", window.width, window.height, expected.width, expected.height);
    return 1;
  }
  int wrong = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      if (x >= exceptX && x < exceptX + exceptW && y >= exceptY && y < exceptY + exceptH) continue;
      const std::size_t at = (static_cast<std::size_t>(y) * window.width + x) * 3;
      if (window.rgb[at] == expected.rgb[at] && window.rgb[at + 1] == expected.rgb[at + 1] &&
          window.rgb[at + 2] == expected.rgb[at + 2]) {
        continue;
      }
      if (++wrong <= 5) {
        std::printf("pixel %d,%d: window %d,%d,%d, expected %d,%d,%d\n", x, y, window.rgb[at], window.rgb[at + 1],
                    window.rgb[at + 2], expected.rgb[at], expected.rgb[at + 1], expected.rgb[at + 2]);
      }
    }
  }
  if (wrong != 0) std::printf("%d pixels differ\n", wrong);
  return wrong == 0 ? 0 : 1;
}
