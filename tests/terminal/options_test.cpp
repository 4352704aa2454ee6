#include "frontends/terminal/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::CommandLine;

struct Parsed {
  CommandLine outcome;
  terminal::IntroOptions options;
  std::string error;
};

Parsed Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "korvex-intro");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Parsed parsed{};
  parsed.outcome =
      terminal::ParseCommandLine(static_cast<int>(words.size()), argv.data(), parsed.options, parsed.error);
  return parsed;
}

TEST(CommandLine, OptionsValuesAndErrors) {
  using text_render::ColourMode;
  struct Row {
    std::vector<std::string> words;
    CommandLine outcome;
    std::optional<ColourMode> colours;
    const char* error;
  } rows[] = {
      {{}, CommandLine::kRun, std::nullopt, ""},
      {{"--colours", "16"}, CommandLine::kRun, ColourMode::kStandard16, ""},
      {{"--colours=256"}, CommandLine::kRun, ColourMode::kPalette256, ""},
      {{"--colours", "24bit"}, CommandLine::kRun, ColourMode::kTrueColour, ""},
      {{"--col=16"}, CommandLine::kRun, ColourMode::kStandard16, ""},  // getopt_long takes a unique prefix
      {{"--"}, CommandLine::kRun, std::nullopt, ""},
      {{"--help"}, CommandLine::kHelp, std::nullopt, ""},
      {{"-h"}, CommandLine::kHelp, std::nullopt, ""},
      {{"--version"}, CommandLine::kVersion, std::nullopt, ""},
      {{"--version", "--help"}, CommandLine::kHelp, std::nullopt, ""},
      {{"--colours", "24-bit"}, CommandLine::kBad, std::nullopt, "--colours takes 16, 256 or 24bit, not '24-bit'"},
      {{"--colours"}, CommandLine::kBad, std::nullopt, "option '--colours' needs a value"},
      {{"--colours=16", "--colours=16"}, CommandLine::kBad, ColourMode::kStandard16, "--colours given twice"},
      {{"--fast"}, CommandLine::kBad, std::nullopt, "unknown option '--fast' (try --help)"},
      {{"-q"}, CommandLine::kBad, std::nullopt, "unknown option '-q' (try --help)"},
      {{"--help=yes"}, CommandLine::kBad, std::nullopt, "option '--help' takes no value"},
      {{"logo"}, CommandLine::kBad, std::nullopt, "takes no arguments, got 'logo' (try --help)"},
      {{"--", "--help"}, CommandLine::kBad, std::nullopt, "takes no arguments, got '--help' (try --help)"},
  };
  for (const Row& row : rows) {
    std::string words;
    for (const std::string& word : row.words) words += word + " ";
    const Parsed parsed = Parse(row.words);
    EXPECT_EQ(parsed.outcome, row.outcome) << words;
    EXPECT_EQ(parsed.options.colours, row.colours) << words;
    EXPECT_EQ(parsed.error, row.error) << words;
  }
}

TEST(CommandLine, HelpFitsAScreenAndNamesEveryOptionAndExitCode) {
  const std::string help = terminal::HelpText();
  int lines = 0;
  std::size_t widest = 0, start = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start)) {
    ++lines;
    widest = std::max(widest, end - start);
  }
  EXPECT_LE(lines, 24);
  EXPECT_LE(widest, 80u);
  for (const char* part : {"--colours 16|256|24bit", "--help", "--version", "Ctrl-\\", "Ctrl-Z", "NO_COLOR", "255",
                           "128+N", " 2 "}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
