// The card that draws the picture and the picture's shape, named alike in
// every program that makes one: the card of --adapter, and the card's own
// pixels (--no-aspect) or a 4:3 monitor's shape (--aspect). Each program has
// its own default shape and takes both names, so that a command line says
// the same thing to each.
#pragma once

#include "host/cli/command_line.h"
#include "pc/model/adapter.h"

namespace cli {

// --aspect sets `aspect`, --no-aspect clears it; both together are refused.
// `aspect` holds the program's default until then.
void DeclareAspect(CommandLine& line, bool& aspect);

// --adapter NAME, one of model::kAdapterChoices.
void DeclareAdapter(CommandLine& line, model::Adapter& adapter);

}  // namespace cli
