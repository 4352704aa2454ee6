#include "frontends/terminal/pixel_setup.h"

#include <cstdio>

#include "frontends/terminal/pixel_painter.h"
#include "frontends/terminal/terminal_query.h"

namespace terminal {

std::unique_ptr<Painter> ChoosePainter(Tty& tty, const TerminalEnvironment& environment,
                                       std::optional<PixelRequest> pixels, text_render::RenderOptions textOptions,
                                       const TerminalSize& size) {
  if (!pixels) return std::make_unique<TextPainter>(textOptions);
  const bool pixelsKnown = size.widthPx > 0 && size.heightPx > 0;
  const bool askAttributes = NeedsDeviceAttributes(environment, *pixels);
  TerminalAnswers answers;
  if (askAttributes || !pixelsKnown) answers = QueryTerminal(tty, !pixelsKnown);
  std::optional<std::string_view> attributes;
  if (answers.deviceAttributes) attributes = *answers.deviceAttributes;
  const PixelChoice choice = ChoosePixels(environment, *pixels, attributes);
  const auto text = [&](const std::string& why) -> std::unique_ptr<Painter> {
    std::fprintf(stderr, "korvex-intro: %s\n", why.c_str());
    return std::make_unique<TextPainter>(textOptions);
  };
  if (choice.protocol == PixelProtocol::kText) return text(choice.whyText);
  int cellWidthPx = 0, cellHeightPx = 0;
  if (!pixelsKnown) {
    if (answers.textAreaWidthPx <= 0 || size.columns <= 0 || size.rows <= 0) {
      return text("--pixels: this terminal does not say its size in pixels; the intro in text");
    }
    cellWidthPx = answers.textAreaWidthPx / size.columns;
    cellHeightPx = answers.textAreaHeightPx / size.rows;
  }
  return std::make_unique<PixelPainter>(choice.protocol, cellWidthPx, cellHeightPx);
}

}  // namespace terminal
