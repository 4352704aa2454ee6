// One program's command line, declared option by option and parsed with the
// GNU conventions every program of the project follows: --name VALUE and
// --name=VALUE, a unique prefix of a long name, -h and -V (also -hV), and --
// ending the options. No program takes arguments besides its options.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

constexpr int kBadCommandLineExit = 2;

enum class Outcome { kRun, kHelp, kVersion, kBad };

struct Result {
  Outcome outcome = Outcome::kRun;
  std::string error;  // kBad: why, one line, without the program's name
};

class CommandLine {
 public:
  // `program` ("korvex-intro") starts the version line and every error line.
  explicit CommandLine(std::string program);

  // --name alone.
  CommandLine& Flag(std::string name, std::function<void()> seen);
  // --name VALUE: `take` refuses a value by returning false, and the error
  // says "--name takes WHAT, not 'VALUE'".
  CommandLine& Value(std::string name, std::string what, std::function<bool(const std::string&)> take);
  // --name [VALUE]: VALUE when given as --name=VALUE or as the next word
  // where that is no option; alone, `take` gets `missing`.
  CommandLine& OptionalValue(std::string name, std::string what, std::string missing,
                             std::function<bool(const std::string&)> take);
  // --name N for a whole number from `min` to `max`.
  CommandLine& Number(std::string name, std::int64_t min, std::int64_t max, std::function<void(std::int64_t)> set);
  // --name AMOUNT of `unit` ("milliseconds"), a fraction allowed, from 0 to
  // `maxWhole`, handed over in units of 10^-places of it (digits beyond
  // those round).
  CommandLine& Amount(std::string name, std::string unit, int places, std::int64_t maxWhole,
                      std::function<void(std::int64_t)> set);
  // --name, refused with `why` (one line): an option this program once had,
  // or one that means something else in the others. Not among LongNames.
  CommandLine& Refused(std::string name, std::string why);
  // The option declared last may be given more than once (by default a
  // second time is an error).
  CommandLine& Repeatable();
  // The option declared last may also be spelt --`name` ("colors" beside
  // "colours"): the same option, named in its errors as it was given.
  CommandLine& Spelling(std::string name);
  // What option --`name` does, for the help's list of options: `value` as
  // the list names the option's value ("N", "[auto|kitty|sixel]"; "" for
  // none), and `text` ('\n' between its lines, as they are to be shown).
  // The list has the options in the order of their helps, which need not be
  // the order of their declarations.
  CommandLine& Help(std::string_view name, std::string_view value, std::string text);
  // A line of the list, above the helps given after it.
  CommandLine& HelpHeading(std::string heading);
  // Checks the options together after a parse that found nothing wrong and
  // asks to run: returns the reason they do not go together, or "". Checks
  // run in the order given; the first reason counts.
  CommandLine& Together(std::function<std::string()> check);

  // `arguments` are those after the program's name.
  Result Parse(const std::vector<std::string>& arguments) const;
  Result Parse(int argc, const char* const* argv) const;

  // Prints the help text, the version or the error line ("PROGRAM: WHY (try
  // --help)" on standard error) and gives the exit code; nullopt to run.
  std::optional<int> Conclude(const Result& result, const std::string& helpText) const;

  // Every long option as written ("--colours", "--colors"), help and version
  // included.
  std::vector<std::string> LongNames() const;

  // The help's list of options, a line each for the headings and for each
  // help's lines: two spaces, the option and its value, its text from
  // `column` on (its label on a line of its own when it leaves no two
  // spaces before `column`), then -h, --help and -V, --version.
  std::string HelpList(std::size_t column) const;

 private:
  struct Option {
    std::string name;
    char letter = 0;
    bool takesValue = false;
    bool repeatable = false;
    std::string what;
    std::function<bool(const std::string&)> take;
    std::function<void()> seen;
    std::string refusal;  // not empty: the option is refused with it
    bool valueOptional = false;
    std::string missing;  // the value of an optional one given alone
    std::vector<std::string> spellings;  // other names of the same option
  };
  std::string program_;
  std::vector<Option> options_;
  std::vector<std::function<std::string()>> together_;
  struct HelpLine {
    std::string label;  // empty: `text` is a heading
    std::string text;
  };
  std::vector<HelpLine> helps_;
};

// A whole number from `min` to `max` (at least 0) in digits of `base` (10,
// or 16 with a-f and A-F), nullopt for anything else (signs, spaces,
// prefixes, exponents). The one parser of bounded whole numbers: those of
// the environment, of terminals' answers and of other programs' ids too.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min, std::int64_t max, int base = 10);
// "2.25" as 2250 at places 3: digits, then optionally '.' and more digits.
std::optional<std::int64_t> Decimal(std::string_view text, int places, std::int64_t maxWhole);

// `text` for a one-line message: control characters as \n, \t or \xHH (the
// C1 controls' UTF-8 bytes too), and each byte that is not part of a
// well-formed UTF-8 character as \xHH, so that a terminal shows the
// message as text and nothing else.
std::string Escaped(std::string_view text);

}  // namespace cli
