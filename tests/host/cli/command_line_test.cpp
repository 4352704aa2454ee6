// The one command-line parser: what each form means and the one-line reasons
// for the forms it refuses, on a small command line of each kind of option.
#include "host/cli/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Seen {
  std::int64_t scale = 0;
  std::vector<std::int64_t> atUs;
  std::string name;
  bool flag = false;
  bool flagLong = false;
  std::string mode;
};

cli::CommandLine Declare(Seen& seen) {
  cli::CommandLine line("korvex-test");
  line.Number("scale", 1, 16, [&seen](std::int64_t n) { seen.scale = n; })
      .Amount("at", "milliseconds", 3, 1000, [&seen](std::int64_t us) { seen.atUs.push_back(us); })
      .Repeatable()
      .Value("name", "a or -b", [&seen](const std::string& v) {
        seen.name = v;
        return v == "a" || v == "-b";
      })
      .OptionalValue("mode", "x or auto", "auto", [&seen](const std::string& v) {
        seen.mode = v;
        return v == "x" || v == "auto";
      })
      .Flag("flag", [&seen] { seen.flag = true; })
      .Flag("flag-long", [&seen] { seen.flagLong = true; })
      .Together([&seen] { return seen.flagLong && seen.scale == 0 ? std::string("--flag-long needs --scale") : ""; });
  return line;
}

struct Case {
  std::vector<std::string> words;
  cli::Outcome outcome;
  const char* error;  // the whole reason for kBad
};

TEST(CommandLine, FormsAndReasons) {
  using cli::Outcome;
  const Case cases[] = {
      {{}, Outcome::kRun, ""},
      {{"--scale", "16", "--scale=16"}, Outcome::kBad, "--scale given twice"},
      {{"--at=1", "--at", "2"}, Outcome::kRun, ""},  // the repeatable one
      {{"--sc=3"}, Outcome::kRun, ""},                // a unique prefix
      {{"--flag"}, Outcome::kRun, ""},                // exact, though --flag-long starts with it
      {{"--fl"}, Outcome::kBad, "ambiguous option '--fl' (--flag, --flag-long)"},
      {{"--"}, Outcome::kRun, ""},
      {{"--", "--flag"}, Outcome::kBad, "unexpected argument '--flag'"},
      {{"file"}, Outcome::kBad, "unexpected argument 'file'"},
      {{"-"}, Outcome::kBad, "unexpected argument '-'"},
      {{"--fast"}, Outcome::kBad, "unknown option '--fast'"},
      {{"--=3"}, Outcome::kBad, "unknown option '--'"},
      {{"-x"}, Outcome::kBad, "unknown option '-x'"},
      {{"-xy"}, Outcome::kBad, "unknown option '-x'"},
      {{"-hx"}, Outcome::kBad, "unknown option '-x'"},
      {{"--scale"}, Outcome::kBad, "--scale needs a value"},
      {{"--scale", "0"}, Outcome::kBad, "--scale takes a whole number from 1 to 16, not '0'"},
      {{"--scale", "17"}, Outcome::kBad, "--scale takes a whole number from 1 to 16, not '17'"},
      {{"--scale=99999999999999999999"}, Outcome::kBad,
       "--scale takes a whole number from 1 to 16, not '99999999999999999999'"},
      {{"--scale", "+3"}, Outcome::kBad, "--scale takes a whole number from 1 to 16, not '+3'"},
      {{"--scale", ""}, Outcome::kBad, "--scale takes a whole number from 1 to 16, not ''"},
      {{"--scale", "2\n"}, Outcome::kBad, "--scale takes a whole number from 1 to 16, not '2\\n'"},
      {{"--at", "12\n"}, Outcome::kBad, "--at takes milliseconds from 0 to 1000, a fraction allowed, not '12\\n'"},
      {{"--name", "\x1b[2J\t"}, Outcome::kBad, "--name takes a or -b, not '\\x1b[2J\\t'"},
      {{"--\x7f"}, Outcome::kBad, "unknown option '--\\x7f'"},
      {{"--flag=1"}, Outcome::kBad, "--flag takes no value"},
      {{"--help=1"}, Outcome::kBad, "--help takes no value"},
      {{"--flag-long"}, Outcome::kBad, "--flag-long needs --scale"},
      {{"--flag-long", "--help"}, Outcome::kHelp, ""},  // help asks for nothing together
      {{"--help"}, Outcome::kHelp, ""},
      {{"-h"}, Outcome::kHelp, ""},
      {{"-V"}, Outcome::kVersion, ""},
      {{"--vers"}, Outcome::kVersion, ""},
      {{"-hV"}, Outcome::kHelp, ""},
      {{"--version", "--help", "--help"}, Outcome::kHelp, ""},
      {{"--help", "--scale", "0"}, Outcome::kBad, "--scale takes a whole number from 1 to 16, not '0'"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& word : c.words) joined += "[" + word + "]";
    Seen seen;
    const cli::Result result = Declare(seen).Parse(c.words);
    EXPECT_EQ(result.outcome, c.outcome) << joined;
    EXPECT_EQ(result.error, c.error) << joined;
  }
}

// What a message may carry to a terminal as it is: well-formed UTF-8 text
// (the Unicode standard's table of well-formed byte sequences, 3-7) but
// for control characters. Every other byte is escaped, one at a time.
TEST(CommandLine, EscapedLeavesTextAndEscapesControlsAndBytesOfNoCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.bin", "plain name.bin"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},  // é € 😀
      {"\xc2\xa0\xef\xbf\xbd\xf4\x8f\xbf\xbf", "\xc2\xa0\xef\xbf\xbd\xf4\x8f\xbf\xbf"},  // U+00A0, U+FFFD, U+10FFFF
      {"a\nb\tc\rd\x1b[2J\x7f", "a\\nb\\tc\\rd\\x1b[2J\\x7f"},
      {"\xff", "\\xff"},
      {"x\xffy\xfe", "x\\xffy\\xfe"},
      {"\x80\xbf", "\\x80\\xbf"},                          // continuation bytes alone
      {"\xc3", "\\xc3"},                                    // a sequence cut short at the end
      {"\xc3(", "\\xc3("},                                  // ... or by a byte that does not continue it
      {"\xe2\x82", "\\xe2\\x82"},
      {"\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf"},          // overlong forms of '/' and DEL
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                    // a surrogate, U+D800
      {"\xf4\x90\x80\x80\xf5\x80", "\\xf4\\x90\\x80\\x80\\xf5\\x80"},  // past U+10FFFF
      {"\xc2\x9b" "31m\xc2\x85", "\\xc2\\x9b" "31m\\xc2\\x85"},  // C1 controls: U+009B is CSI
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(cli::Escaped(text), escaped) << escaped;
}

TEST(CommandLine, ValuesReachTheirOptions) {
  Seen seen;
  // A value is taken as it stands, a leading dash included.
  const cli::Result result =
      Declare(seen).Parse({"--scale", "7", "--at", "1.0005", "--at=999.9994", "--name", "-b", "--flag"});
  ASSERT_EQ(result.outcome, cli::Outcome::kRun) << result.error;
  EXPECT_EQ(seen.scale, 7);
  EXPECT_EQ(seen.atUs, (std::vector<std::int64_t>{1001, 999999}));  // the digit after microseconds rounds
  EXPECT_EQ(seen.name, "-b");
  EXPECT_TRUE(seen.flag);
  EXPECT_FALSE(seen.flagLong);
}

TEST(CommandLine, AnOptionalValueIsTheNextWordUnlessThatIsAnOption) {
  const struct {
    std::vector<std::string> words;
    const char* mode;
    const char* error;
  } cases[] = {
      {{"--mode"}, "auto", ""},
      {{"--mode", "x"}, "x", ""},
      {{"--mode=x"}, "x", ""},
      {{"--mode", "--flag"}, "auto", ""},
      {{"--mode", "-h"}, "auto", ""},
      {{"--mode", "--"}, "auto", ""},
      {{"--mode="}, "", "--mode takes x or auto, not ''"},
      {{"--mode", "y"}, "y", "--mode takes x or auto, not 'y'"},
      {{"--mode", "x", "x"}, "x", "unexpected argument 'x'"},
      {{"--mode", "--mode"}, "auto", "--mode given twice"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& word : c.words) joined += "[" + word + "]";
    Seen seen;
    const cli::Result result = Declare(seen).Parse(c.words);
    EXPECT_EQ(result.error, c.error) << joined;
    EXPECT_EQ(seen.mode, c.mode) << joined;
  }
}

TEST(CommandLine, DecimalAmounts) {
  struct Row {
    const char* text;
    std::optional<std::int64_t> thousandths;
  } rows[] = {
      {"0", 0},          {"1000", 1000000}, {"999.9996", 1000000}, {"2.25", 2250}, {"0.0004", 0},
      {"0.0005", 1},     {"007", 7000},     {".5", 500},          {"0.5", 500},  {".0005", 1},
      // The bound is the amount's, fraction and rounding included.
      {"1000.0", 1000000}, {"1000.0004", 1000000}, {"1000.0005", std::nullopt}, {"1000.4", std::nullopt},
      {"1001", std::nullopt}, {"1.", std::nullopt}, {".", std::nullopt}, {"-.5", std::nullopt}, {"..5", std::nullopt},
      {"1e3", std::nullopt}, {"-1", std::nullopt}, {"1.2.3", std::nullopt}, {" 1", std::nullopt}, {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(cli::Decimal(row.text, 3, 1000), row.thousandths) << row.text;
}

TEST(CommandLine, BoundedWholeNumbers) {
  constexpr std::int64_t kMax = INT64_MAX;
  const struct {
    const char* text;
    std::int64_t min, max;
    int base;
    std::optional<std::int64_t> value;
  } rows[] = {
      {"0", 0, 9, 10, 0},           {"9", 0, 9, 10, 9},           {"10", 0, 9, 10, std::nullopt},
      {"5", 0, 3, 10, std::nullopt}, {"3", 4, 9, 10, std::nullopt}, {"007", 1, 9, 10, 7},
      {"ff", 0, 255, 16, 255},      {"FF", 0, 255, 16, 255},      {"aB", 0, 255, 16, 0xAB},
      {"100", 0, 255, 16, std::nullopt}, {"a", 0, 255, 10, std::nullopt}, {"g", 0, 255, 16, std::nullopt},
      {"0x1", 0, 255, 16, std::nullopt}, {"", 0, 9, 10, std::nullopt},  {"+1", 0, 9, 10, std::nullopt},
      {" 1", 0, 9, 10, std::nullopt}, {"1 ", 0, 9, 10, std::nullopt}, {"-1", -5, 9, 10, std::nullopt},
      // At the top of the type, without overflowing past it.
      {"9223372036854775807", 0, kMax, 10, kMax}, {"9223372036854775808", 0, kMax, 10, std::nullopt},
      {"99999999999999999999", 0, kMax, 10, std::nullopt}, {"7fffffffffffffff", 0, kMax, 16, kMax},
      {"8000000000000000", 0, kMax, 16, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(cli::WholeNumber(row.text, row.min, row.max, row.base), row.value)
        << row.text << " in base " << row.base << " from " << row.min << " to " << row.max;
  }
}

TEST(CommandLine, TheHelpListsTheOptionsInTheOrderOfTheirHelps) {
  Seen seen;
  cli::CommandLine line = Declare(seen);
  line.HelpHeading("Sizes:")
      .Help("scale", "N", "N times\nas large")
      .Help("mode", "[x|auto]", "the mode")
      .HelpHeading("Others:")
      .Help("flag", "", "a flag");
  EXPECT_EQ(line.HelpList(16),
            "Sizes:\n"
            "  --scale N     N times\n"
            "                as large\n"
            "  --mode [x|auto]\n"  // no two spaces left before the column
            "                the mode\n"
            "Others:\n"
            "  --flag        a flag\n"
            "  -h, --help    print this help and exit\n"
            "  -V, --version\n"
            "                print the version and exit\n");
  EXPECT_EQ(line.HelpList(17).substr(0, 32), "Sizes:\n  --scale N      N times\n");
  // A label that leaves exactly two spaces stays on its line.
  EXPECT_NE(line.HelpList(19).find("  --mode [x|auto]  the mode\n"), std::string::npos);
}

TEST(CommandLine, ConcludePrintsOneLineAndGivesTheExitCode) {
  Seen seen;
  const cli::CommandLine line = Declare(seen);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::optional<int> bad = line.Conclude(line.Parse({"--scale", "2\n3"}), "HELP\n");
  const std::optional<int> help = line.Conclude(line.Parse({"-h"}), "HELP\n");
  const std::optional<int> run = line.Conclude(line.Parse({}), "HELP\n");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(help, 0);
  EXPECT_EQ(run, std::nullopt);
  EXPECT_EQ(out, "HELP\n");
  EXPECT_EQ(err, "korvex-test: --scale takes a whole number from 1 to 16, not '2\\n3' (try --help)\n");
}

}  // namespace
