// The painter a run of korvex-intro uses: text, or with --pixels the
// card's pixels in the protocol chosen, after the one exchange with the
// terminal that choosing may need.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontends/terminal/painter.h"
#include "frontends/terminal/pixel_choice.h"
#include "frontends/terminal/terminal_environment.h"
#include "frontends/terminal/terminal_query.h"
#include "frontends/terminal/tty.h"

namespace terminal {

// Without `pixels`, text in `textOptions`. With it, pixels where the
// terminal shows them and says a size in pixels that a picture can take;
// otherwise text, and the one line why in `whyText` (empty for pixels).
// Answers the wait gave up on are left to `late`.
std::unique_ptr<Painter> ChoosePainter(Tty& tty, const TerminalEnvironment& environment,
                                       std::optional<PixelRequest> pixels, text_render::RenderOptions textOptions,
                                       const TerminalSize& size, LateAnswers& late, std::string& whyText,
                                       int waitMs = kQueryWaitMs);

}  // namespace terminal
