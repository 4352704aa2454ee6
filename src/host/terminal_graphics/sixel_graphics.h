// Pictures as sixel (xterm as a VT340, mlterm, foot, WezTerm), encoded by
// libsixel. A text-mode picture has at most 16 colours, so it goes with its
// own exact palette, never dithered; sixel's rows of six pixels may reach
// past the picture's last row, so the picture is sent with a transparent
// background (P2=1): those rows leave what is below as it is.
#pragma once

#include <string>
#include <vector>

namespace terminal_graphics {

// A palette of more colours than this is refused (the colour registers of
// xterm's VT340 with its numColorRegisters at 256).
constexpr int kSixelMaxColours = 255;

// Appends the DCS sequence that draws `rgb` (`widthPx` x `heightPx`) at
// the cursor; false, with nothing appended, when the picture has more than
// kSixelMaxColours colours or libsixel fails.
bool AppendSixel(const std::vector<unsigned char>& rgb, int widthPx, int heightPx, std::string& out);

}  // namespace terminal_graphics
