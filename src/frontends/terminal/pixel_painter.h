// korvex-intro --pixels: the PC's screen as the VGA drew it, in the
// terminal's top-left 80x25 cells (24 on a terminal of 24 rows), through the
// kitty graphics protocol or sixel; sixel never draws on the terminal's last
// row, so there one PC row fewer shows where the terminal has 25 or fewer.
//
// Each paint: the machine's screen state rasterised for the VGA's frame of
// that moment (the window's rasteriser), scaled onto the terminal's cells,
// compared with the picture the terminal shows, and only the cells that
// differ sent, as a few rectangles: a kitty edit of the one image's pixels,
// or a sixel picture over them. A fade step differs everywhere and goes as
// one whole picture.
#pragma once

#include <string>
#include <vector>

#include "frontends/terminal/painter.h"
#include "frontends/terminal/pixel_choice.h"
#include "host/terminal_graphics/cell_picture.h"
#include "host/images/image.h"
#include "host/vga/rasteriser.h"

namespace terminal {

class PixelPainter final : public Painter {
 public:
  // `kittyEdits`: the terminal takes edits of an image's pixels (without
  // them each change sends the whole picture). `fallbackCell`: the cell
  // size in pixels found at the start, used where a later size leaves the
  // pixels out or gives cells no picture can take; none (0) leaves the
  // screen empty until a size with pixels comes.
  PixelPainter(PixelProtocol protocol, bool kittyEdits, int fallbackCellWidthPx, int fallbackCellHeightPx);

  void Resized(const TerminalSize& size, bool fits) override;
  bool Paint(const model::Machine& machine, const ScreenChange& change, std::int64_t nowUs,
             std::string& out) override;
  void Leave(const model::Machine& machine, std::string& out) override;
  void Suspend(std::string& out) override;

  // The picture's cells in pixels now (tests).
  terminal_graphics::CellGeometry Geometry() const { return geometry_; }

 private:
  // Paints the state in frame `frameNumber`; `final`: even in the frame
  // painted last.
  bool PaintFrame(const vga::ScreenState& state, std::int64_t frameNumber, bool final, std::string& out);
  void SendRegion(terminal_graphics::CellRect rect, std::string& out);
  void SendPicture(terminal_graphics::CellRect rect, std::string& out);
  void SendWhole(std::string& out);

  PixelProtocol protocol_;
  bool kittyEdits_;
  int fallbackCellWidthPx_;
  int fallbackCellHeightPx_;
  terminal_graphics::CellGeometry geometry_;
  bool valid_ = false;  // the terminal shows shown_
  vga::ScreenState shownState_;
  std::int64_t shownFrame_ = 0;
  vga::Frame frame_;
  images::Image shown_;
  images::Image wanted_;
  std::vector<unsigned char> rgb_;
};

}  // namespace terminal
