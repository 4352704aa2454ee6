#include "pc/model/program_run.h"

#include <cstdio>
#include <cstdlib>

namespace model {

void ProgramRun::JumpToEnd() {
  if (!running_) {
    std::fputs("korvex: the program terminated outside Machine::Run\n", stderr);
    std::abort();
  }
  std::longjmp(end_, 1);
}

}  // namespace model
