// Which REP, colours and Linux-console spelling a terminal gets.
#include "host/text_render/render_options.h"

namespace text_render {

RenderOptions RenderOptionsFor(ColourMode colours) {
  return RenderOptions{colours, colours != ColourMode::kStandard16, false};
}

}  // namespace text_render
