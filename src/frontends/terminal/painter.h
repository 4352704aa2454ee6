// What draws the PC's screen for TerminalScreen: the terminal's own text
// (TextPainter), or the card's pixels (PixelPainter, korvex-intro
// --pixels). The screen decides when; the painter what the bytes are.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/terminal/tty.h"
#include "pc/model/machine.h"
#include "host/text_render/screen_renderer.h"

namespace terminal {

// What the machine changed since the last paint, as its observer saw it.
struct ScreenChange {
  bool dirty = true;  // cells, the cursor or the colour table
  std::uint32_t changedRows = text_render::ScreenFrame::kAllRows;
  std::int64_t behindUs = 0;  // output the clock has yet to absorb
};

class Painter {
 public:
  virtual ~Painter() = default;
  // The terminal has a new size (or may have been used meanwhile): what it
  // shows is forgotten, and the next Paint paints everything. `fits`: it
  // has room for the screen.
  virtual void Resized(const TerminalSize& size, bool fits) = 0;
  // Appends what makes the terminal show the machine's screen at `nowUs`
  // on its clock; false when nothing needs sending.
  virtual bool Paint(const model::Machine& machine, const ScreenChange& change, std::int64_t nowUs,
                     std::string& out) = 0;
  // Appends what hands the terminal back to the shell over the last screen:
  // default colours, the cursor shown where the PC's cursor stands.
  virtual void Leave(const model::Machine& machine, std::string& out) = 0;
  // The same before a stop (Ctrl-Z): the cursor goes below the screen.
  virtual void Suspend(std::string& out) = 0;
};

class TextPainter final : public Painter {
 public:
  explicit TextPainter(text_render::RenderOptions options) : renderer_(options) {}
  void Resized(const TerminalSize& size, bool fits) override;
  bool Paint(const model::Machine& machine, const ScreenChange& change, std::int64_t nowUs,
             std::string& out) override;
  void Leave(const model::Machine& machine, std::string& out) override;
  void Suspend(std::string& out) override { renderer_.Suspend(out); }

 private:
  text_render::ScreenRenderer renderer_;
  int lastCursorCell_ = -1;
};

}  // namespace terminal
