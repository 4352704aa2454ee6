#include "frontends/terminal/terminfo.h"

#include <string>

// Last: term.h defines a macro for every capability name.
#include <term.h>

namespace terminal {

TerminfoEntry LookUpTerminfo(std::string_view term, int fd) {
  const std::string name(term);
  int status = 0;
  TERMINAL* const previous = cur_term;
  if (setupterm(name.c_str(), fd, &status) != 0) return TerminfoEntry{};  // 0 is curses.h's OK
  TerminfoEntry entry;
  entry.found = true;
  entry.colours = tigetnum("colors");
  const char* const cup = tigetstr("cup");
  entry.placesCursor = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  set_curterm(previous);
  return entry;
}

}  // namespace terminal
