#include "host/cli/picture_options.h"

#include <memory>
#include <optional>
#include <string>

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

void DeclareAdapter(CommandLine& line, model::Adapter& adapter) {
  line.Value("adapter", std::string(model::kAdapterChoices), [&adapter](const std::string& value) {
    const std::optional<model::Adapter> named = model::AdapterNamed(value);
    if (named) adapter = *named;
    return named.has_value();
  });
}

}  // namespace cli
