// frame_check WINDOW.xwd EXPECTED.png [X,Y,W,H]: whether a window's pixels,
// as xwd took them from the X server, equal a PNG pixel for pixel, apart
// from the one rectangle given. Exit 0 when they do; 1 with the first
// differences otherwise; 2 when a file cannot be read.
#include <cstdio>
#include <string>

#include "support/pictures_read.h"

using test_pictures::Picture;
using test_pictures::ReadPng;
using test_pictures::ReadXwd;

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
