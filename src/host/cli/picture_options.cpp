#include "host/cli/picture_options.h"

#include <memory>

namespace cli {

void DeclareAspect(CommandLine& line, bool& aspect) {
  // Which of the two was given, kept for the check after the parse.
  const auto given = std::make_shared<int>(0);
  line.Flag("aspect",
            [&aspect, given] {
              aspect = true;
              *given |= 1;
            })
      .Flag("no-aspect",
            [&aspect, given] {
              aspect = false;
              *given |= 2;
            })
      .Together([given] { return *given == 3 ? "--aspect and --no-aspect do not go together" : ""; });
}

}  // namespace cli
