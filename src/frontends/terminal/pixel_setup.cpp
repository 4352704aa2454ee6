#include "frontends/terminal/pixel_setup.h"

#include "frontends/terminal/pixel_painter.h"
#include "host/terminal_graphics/cell_picture.h"

namespace terminal {

namespace {

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

std::unique_ptr<Painter> ChoosePainter(Tty& tty, const TerminalEnvironment& environment,
                                       std::optional<PixelRequest> pixels, text_render::RenderOptions textOptions,
                                       const TerminalSize& size, LateAnswers& late, std::string& whyText,
                                       int waitMs) {
  whyText.clear();
  if (!pixels) return std::make_unique<TextPainter>(textOptions);
  const bool pixelsKnown = size.widthPx > 0 && size.heightPx > 0;
  const TerminalAnswers answers = QueryTerminal(tty, PlanQuery(environment, *pixels, pixelsKnown), late, waitMs);
  const PixelChoice choice = ChoosePixels(environment, *pixels, answers);
  const auto text = [&](const std::string& why) -> std::unique_ptr<Painter> {
    whyText = why;
    return std::make_unique<TextPainter>(textOptions);
  };
  if (choice.protocol == PixelProtocol::kText) return text(choice.whyText);
  const int areaWidthPx = pixelsKnown ? size.widthPx : answers.textAreaWidthPx;
  const int areaHeightPx = pixelsKnown ? size.heightPx : answers.textAreaHeightPx;
  if (areaWidthPx <= 0 || areaHeightPx <= 0 || size.columns <= 0 || size.rows <= 0) {
    return text("--pixels: this terminal does not say its size in pixels; the intro in text");
  }
  const int cellWidthPx = areaWidthPx / size.columns;
  const int cellHeightPx = areaHeightPx / size.rows;
  if (!terminal_graphics::CellSizeFits(cellWidthPx, cellHeightPx)) {
    return text("--pixels: this terminal's cells are " + Size(cellWidthPx, cellHeightPx) + " pixels (" +
                Size(areaWidthPx, areaHeightPx) + " for " + Size(size.columns, size.rows) + " cells), and a picture takes " +
                "cells of 1x1 to " + Size(terminal_graphics::kMaxCellWidthPx, terminal_graphics::kMaxCellHeightPx) +
                "; the intro in text");
  }
  return std::make_unique<PixelPainter>(choice.protocol, choice.kittyEdits, cellWidthPx, cellHeightPx);
}

}  // namespace terminal
