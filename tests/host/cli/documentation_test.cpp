// What each program's --help and manual page promise about its command line:
// every option the parser knows is documented in both, the help fits an
// 80-column terminal and ends with the exit codes the program gives.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/recorder/options.h"
#include "frontends/terminal/options.h"
#include "frontends/window/options.h"

namespace {

// Programs asks the parsers of the three frontends for their long option names and help texts, and
// pairs them with a manual page and the expected exit codes. One test looks for each name as a
// whole word in both texts, the other checks the help's layout and closing paragraph. An option
// added to a parser therefore fails here until both texts name it.
struct Program {
  std::vector<std::string> longNames;
  std::string help;
  const char* manPage;              // in docs/man
  std::vector<const char*> exitCodes;  // as the README gives them
};

// The option structs serve only to declare the parsers on; the names and texts are returned as
// strings of their own, so nothing refers to the structs afterwards.
std::vector<Program> Programs() {
  terminal::IntroOptions intro;
  recorder::Options record;
  window::Options window;
  const cli::CommandLine introLine = terminal::DeclareCommandLine(intro);
  const cli::CommandLine recordLine = recorder::DeclareCommandLine(record);
  const cli::CommandLine windowLine = window::DeclareCommandLine(window);
  return {
      {introLine.LongNames(), terminal::HelpText(introLine), "korvex-intro.6", {"0", "255", "1", "2"}},
      {recordLine.LongNames(), recorder::HelpText(recordLine), "korvex-record.1", {"0", "255", "2"}},
      {windowLine.LongNames(), window::HelpText(windowLine), "korvex-window.6", {"0", "255", "129", "1", "2"}},
  };
}

// `word` stands in `text` with no letter, digit or dash right after it.
bool HasWord(const std::string& text, const std::string& word) {
  // Goes on after a rejected match, since the whole word may follow a longer one that contains it.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // The character before counts too: without this, exit code 2 would be found at the start of
    // "29" inside "129".
    const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-');
    if (before && (end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))) {
      return true;
    }
  }
  return false;
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A roff page with its dashes unescaped.
std::string Unescaped(std::string page) {
  // Each pass removes one backslash, so searching again from the start comes to an end.
  for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);  // the backslash
  return page;
}

TEST(Documentation, EveryOptionInTheHelpAndTheManualPage) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.manPage);
    const std::string page = Unescaped(Read(std::string(KORVEX_SOURCE_DIR) + "/docs/man/" + program.manPage));
    ASSERT_FALSE(page.empty());
    // Keeps the loop below from passing with next to nothing to check.
    ASSERT_GT(program.longNames.size(), 2u);
    for (const std::string& name : program.longNames) {
      EXPECT_TRUE(HasWord(program.help, name)) << name << " not in --help";
      EXPECT_TRUE(HasWord(page, name)) << name << " not in the manual page";
    }
    for (const char* both : {"-h, --help", "-V, --version"}) EXPECT_NE(program.help.find(both), std::string::npos);
    EXPECT_TRUE(HasWord(page, "-h") && HasWord(page, "-V"));
  }
}

TEST(Documentation, HelpFitsEightyColumnsAndEndsWithTheExitCodes) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.manPage);
    const std::string& help = program.help;
    ASSERT_FALSE(help.empty());
    // The loop below sees only lines that end in a newline, so without this a last line could
    // escape the width check.
    EXPECT_EQ(help.back(), '\n');
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
      // A tab counts as one character above but can take up several columns.
      EXPECT_EQ(help.substr(start, end - start).find('\t'), std::string::npos);
    }
    const std::size_t lastParagraph = help.rfind("\n\n");
    ASSERT_NE(lastParagraph, std::string::npos);
    const std::string codes = help.substr(lastParagraph + 2);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(codes.rfind("Exit codes:", 0), 0u) << codes;
    for (const char* code : program.exitCodes) EXPECT_TRUE(HasWord(codes, code)) << code << " in: " << codes;
  }
}

}  // namespace
