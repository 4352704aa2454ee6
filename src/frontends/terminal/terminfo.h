// The terminfo database (libtinfo), asked about one terminal.
#pragma once

#include <string_view>

#include "frontends/terminal/terminal_environment.h"

namespace terminal {

// The entry for `term`; `fd` is the terminal's, which terminfo may ask its
// size. Reads the database only: nothing is written to the terminal.
TerminfoEntry LookUpTerminfo(std::string_view term, int fd);

}  // namespace terminal
