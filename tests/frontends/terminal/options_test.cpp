#include "frontends/terminal/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
  cli::Result result;
  terminal::IntroOptions options;
};

Parsed Parse(const std::vector<std::string>& words) {
  Parsed parsed{};
  parsed.result = terminal::DeclareCommandLine(parsed.options).Parse(words);
  return parsed;
}

// The shared parser's forms are its own tests'; here what --colours (and
// --colors) means.
TEST(CommandLine, Colours) {
  using text_render::ColourMode;
  struct Row {
    std::vector<std::string> words;
    std::optional<ColourMode> colours;
    const char* error;
  } rows[] = {
      {{}, std::nullopt, ""},
      {{"--colours", "16"}, ColourMode::kStandard16, ""},
      {{"--colours=256"}, ColourMode::kPalette256, ""},
      {{"--colours", "24bit"}, ColourMode::kTrueColour, ""},
      {{"--col=16"}, ColourMode::kStandard16, ""},
      {{"--colours", "24-bit"}, std::nullopt, "--colours takes 16, 256 or 24bit, not '24-bit'"},
      {{"--colours=16", "--colours=16"}, ColourMode::kStandard16, "--colours given twice"},
      // The American spelling is the same option.
      {{"--colors", "256"}, ColourMode::kPalette256, ""},
      {{"--color=24bit"}, ColourMode::kTrueColour, ""},
      {{"--colors=24-bit"}, std::nullopt, "--colors takes 16, 256 or 24bit, not '24-bit'"},
      {{"--colours=16", "--colors=16"}, ColourMode::kStandard16, "--colors given twice"},
      {{"logo"}, std::nullopt, "unexpected argument 'logo'"},
  };
  for (const Row& row : rows) {
    std::string words;
    for (const std::string& word : row.words) words += word + " ";
    const Parsed parsed = Parse(row.words);
    EXPECT_EQ(parsed.result.outcome, *row.error ? cli::Outcome::kBad : cli::Outcome::kRun) << words;
    EXPECT_EQ(parsed.options.colours, row.colours) << words;
    EXPECT_EQ(parsed.result.error, row.error) << words;
  }
}

}  // namespace
