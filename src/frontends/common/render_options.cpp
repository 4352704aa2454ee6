// Which REP, colours and Linux-console spelling a terminal gets.
#include "frontends/common/render_options.h"

namespace frontend {

RenderOptions RenderOptionsFor(ColourMode colours) {
  return RenderOptions{colours, colours != ColourMode::kStandard16, false};
}

}  // namespace frontend
