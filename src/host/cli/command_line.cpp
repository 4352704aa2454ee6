/*
 * Turns a table of declared options into a parser, a help list and an exit code. The declaring
 * methods append to options_, helps_ or together_ and return the object for chaining; Repeatable
 * and Spelling change the newest entry of options_, so they belong right after its declaration.
 * Parse walks the words, runs each option's callback as it meets it and stops at the first error,
 * by which time the callbacks of earlier options have already run. Its Result goes to Conclude,
 * which prints what is due and gives the exit code.
 */
#include "host/cli/command_line.h"

#include <cstdio>
#include <utility>

#include "host/cli/version.h"

namespace cli {

namespace {

// Appended rather than "'" + Escaped(text), which GCC 12's -Wrestrict takes
// for an overlapping copy in an optimised build.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += Escaped(text);
  quoted += '\'';
  return quoted;
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // Four lead bytes narrow it below: E0 80 would start an overlong form, ED A0 a surrogate, F0 80
  // an overlong form again and F4 90 a value past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) return 1;
  // 80 to BF only continue a sequence, and C0 and C1 could only start overlong forms of ASCII, so
  // these leads end at the 0 below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so that a sequence cut off by the end of the text is refused before
  // byte(1) is read.
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

// High half first: 0x9B becomes \x9b.
void AppendHex(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t length = SequenceLength(text, at);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F || length == 0) {
      AppendHex(out, byte);  // a control character, or a byte of no character
    } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      // U+0080 to U+009F, the C1 controls (U+009B is a terminal's CSI).
      AppendHex(out, byte);
      AppendHex(out, static_cast<unsigned char>(text[at + 1]));
    } else {
      out.append(text, at, length);
    }
    // A malformed byte is passed alone, so that the next one gets a fresh start: the bytes E2 41
    // come out as \xe2A.
    at += length == 0 ? 1 : length;
  }
  return out;
}

// With max 255, "256" fails at its last digit, as 25 > (255 - 6) / 10 = 24. The test digit > max
// is needed beside it: with max 3 and digit 5, (3 - 5) / 10 rounds to 0, and 0 > 0 would let the 5
// through. Leading zeros are accepted. The minimum waits for the end, because the first digits of
// a good number may lie below it.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min, std::int64_t max, int base) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // value * base + digit > max, asked without overflowing.
    if (digit > max || value > (max - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  if (value < min) return std::nullopt;
  return value;
}

// Works in integers throughout, so that no binary fraction blurs the result: "1.2345" at places 3
// keeps 234, rounds up on the 5 and gives 1235.
std::optional<std::int64_t> Decimal(std::string_view text, int places, std::int64_t maxWhole) {
  const std::size_t point = text.find('.');
  // ".5" as "0.5"; "." alone is no number.
  const std::string_view wholeText = text.substr(0, point);
  const std::optional<std::int64_t> whole =
      wholeText.empty() && point != std::string_view::npos ? 0 : WholeNumber(wholeText, 0, maxWhole);
  if (!whole) return std::nullopt;
  std::int64_t unit = 1;
  for (int i = 0; i < places; ++i) unit *= 10;
  std::int64_t fraction = 0;
  if (point != std::string_view::npos) {
    const std::string_view digits = text.substr(point + 1);
    // "5." fails here, and so does ".", whose empty whole part counted as 0 above.
    if (digits.empty()) return std::nullopt;
    // Falls to 0 once `places` digits are taken; later characters must still be digits, but only
    // the first of them can round. At places 0 it starts at 0, so the first digit already rounds.
    std::int64_t weight = unit / 10;
    bool roundUp = false;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const char c = digits[i];
      if (c < '0' || c > '9') return std::nullopt;
      if (weight > 0) {
        fraction += (c - '0') * weight;
        weight /= 10;
      } else if (i == static_cast<std::size_t>(places)) {
        roundUp = c >= '5';  // the first digit beyond the kept ones rounds
      }
    }
    // May fill a whole unit, which the sum below carries: "0.9996" at places 3 gives 999 + 1 =
    // 1000.
    if (roundUp) ++fraction;
  }
  // The bound holds for the whole amount, its fraction too.
  if (*whole * unit + fraction > maxWhole * unit) return std::nullopt;
  return *whole * unit + fraction;
}

// Parse looks for help at index 0 and version at index 1, so these two must stay first and in this
// order. Both are repeatable, so -hh is no error. They also mean that options_.back() exists from
// the start.
CommandLine::CommandLine(std::string program) : program_(std::move(program)) {
  options_.push_back({"help", 'h', false, true, "", nullptr, nullptr, "", false, "", {}});
  options_.push_back({"version", 'V', false, true, "", nullptr, nullptr, "", false, "", {}});
}

CommandLine& CommandLine::Flag(std::string name, std::function<void()> seen) {
  options_.push_back({std::move(name), 0, false, false, "", nullptr, std::move(seen), "", false, "", {}});
  return *this;
}

CommandLine& CommandLine::Value(std::string name, std::string what, std::function<bool(const std::string&)> take) {
  options_.push_back({std::move(name), 0, true, false, std::move(what), std::move(take), nullptr, "", false, "", {}});
  return *this;
}

CommandLine& CommandLine::OptionalValue(std::string name, std::string what, std::string missing,
                                        std::function<bool(const std::string&)> take) {
  Value(std::move(name), std::move(what), std::move(take));
  options_.back().valueOptional = true;
  options_.back().missing = std::move(missing);
  return *this;
}

// The lambda owns its copy of the range and of `set`. `set` runs only for a number in range;
// otherwise the false return makes Parse build its error from `what`.
CommandLine& CommandLine::Number(std::string name, std::int64_t min, std::int64_t max,
                                 std::function<void(std::int64_t)> set) {
  const std::string what = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  return Value(std::move(name), what, [min, max, set = std::move(set)](const std::string& text) {
    const std::optional<std::int64_t> value = WholeNumber(text, min, max);
    if (value) set(*value);
    return value.has_value();
  });
}

// At places 3, "1.5" reaches `set` as 1500.
CommandLine& CommandLine::Amount(std::string name, std::string unit, int places, std::int64_t maxWhole,
                                 std::function<void(std::int64_t)> set) {
  const std::string what = unit + " from 0 to " + std::to_string(maxWhole) + ", a fraction allowed";
  return Value(std::move(name), what, [places, maxWhole, set = std::move(set)](const std::string& text) {
    const std::optional<std::int64_t> value = Decimal(text, places, maxWhole);
    if (value) set(*value);
    return value.has_value();
  });
}

// `why` must not be empty, since an empty refusal marks an ordinary option. The name still takes
// part in prefix matching and can make a prefix ambiguous. As it takes no value, --name=VALUE gets
// the error for that instead of `why`.
CommandLine& CommandLine::Refused(std::string name, std::string why) {
  options_.push_back({std::move(name), 0, false, false, "", nullptr, nullptr, std::move(why), false, "", {}});
  return *this;
}

CommandLine& CommandLine::Repeatable() {
  options_.back().repeatable = true;
  return *this;
}

CommandLine& CommandLine::Spelling(std::string name) {
  options_.back().spellings.push_back(std::move(name));
  return *this;
}

CommandLine& CommandLine::Help(std::string_view name, std::string_view value, std::string text) {
  std::string label = "--";
  label += name;
  if (!value.empty()) {
    label += ' ';
    label += value;
  }
  helps_.push_back({std::move(label), std::move(text)});
  return *this;
}

CommandLine& CommandLine::HelpHeading(std::string heading) {
  helps_.push_back({"", std::move(heading)});
  return *this;
}

std::string CommandLine::HelpList(std::size_t column) const {
  std::string list;
  const auto add = [&list, column](const std::string& label, std::string_view text) {
    list += "  ";
    list += label;
    // Two spaces before the label and at least two after it must fit: at column 20 a label of 16
    // characters shares the line with its text, one of 17 does not.
    if (2 + label.size() + 2 > column) {
      list += '\n';
      list.append(column, ' ');
    } else {
      list.append(column - 2 - label.size(), ' ');
    }
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find('\n', start);
      // On the last line `end` is npos, and the huge count it gives makes substr take all that is
      // left.
      list += text.substr(start, end - start);
      list += '\n';
      if (end == std::string_view::npos) break;
      list.append(column, ' ');
      start = end + 1;
    }
  };
  for (const HelpLine& help : helps_) {
    if (help.label.empty()) {
      list += help.text;
      list += '\n';
    } else {
      add(help.label, help.text);
    }
  }
  add("-h, --help", "print this help and exit");
  add("-V, --version", "print the version and exit");
  return list;
}

CommandLine& CommandLine::Together(std::function<std::string()> check) {
  together_.push_back(std::move(check));
  return *this;
}

// With argc 0 there is no program name to skip, and argv + 1 would lie beyond the end of the
// range.
Result CommandLine::Parse(int argc, const char* const* argv) const {
  return Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

Result CommandLine::Parse(const std::vector<std::string>& arguments) const {
  // Uses per option, by index in options_. They are counted afresh in each call, but what the
  // callbacks changed stays changed.
  std::vector<int> times(options_.size(), 0);
  const auto bad = [](std::string why) { return Result{Outcome::kBad, std::move(why)}; };
  // Counts the option in and hands it its value; the reason when that fails.
  const auto use = [&](std::size_t index, const std::string& name, const std::string* value) -> std::string {
    const Option& option = options_[index];
    if (!option.refusal.empty()) return option.refusal;
    // Counted before `take` runs, so that a second value is refused before it can replace the
    // first.
    if (++times[index] > 1 && !option.repeatable) return "--" + name + " given twice";
    if (option.take && !option.take(*value)) {
      return "--" + name + " takes " + option.what + ", not " + Quoted(*value);
    }
    if (option.seen) option.seen();
    return "";
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // As there are no plain arguments for it to introduce, a word after it is an error.
    if (word == "--") {
      if (i + 1 < arguments.size()) return bad("unexpected argument " + Quoted(arguments[i + 1]));
      break;
    }
    // Must come before the single-dash branch, which would read --name as a group of letters.
    if (word.rfind("--", 0) == 0) {
      // The first '=' splits the word, so --name=a=b has the value a=b.
      const std::size_t equals = word.find('=');
      const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      // An exact name wins over the longer names it starts; a prefix of two
      // spellings of one option is that option.
      std::vector<std::size_t> matches;
      std::string spelt;  // the option's name as given, or its first name for a prefix
      for (std::size_t o = 0; o < options_.size() && spelt.empty(); ++o) {
        bool started = false;
        for (std::size_t k = 0; k <= options_[o].spellings.size(); ++k) {
          const std::string& candidate = k == 0 ? options_[o].name : options_[o].spellings[k - 1];
          if (candidate == name) {
            // Drops the prefix matches gathered so far; `spelt`, now set, ends the outer loop as
            // well.
            matches = {o};
            spelt = candidate;
            break;
          }
          // The empty name in "--=x" would start every option's name, so it is kept from matching
          // and ends as an unknown option.
          started = started || (!name.empty() && candidate.rfind(name, 0) == 0);
        }
        if (started && spelt.empty()) matches.push_back(o);
      }
      if (matches.empty()) return bad("unknown option " + Quoted("--" + name));
      if (matches.size() > 1) {
        std::string candidates;
        for (const std::size_t o : matches) candidates += (candidates.empty() ? "--" : ", --") + options_[o].name;
        return bad("ambiguous option " + Quoted("--" + name) + " (" + candidates + ")");
      }
      const std::size_t index = matches.front();
      const Option& option = options_[index];
      if (spelt.empty()) spelt = option.name;
      std::string value;
      if (option.takesValue) {
        if (equals != std::string::npos) {
          // --name= hands over an empty value: neither the next word nor `missing` stands in for
          // it.
          value = word.substr(equals + 1);
        } else if (option.valueOptional) {
          // The programs take no arguments, so a next word that is no option
          // can only be meant as this one's value.
          const bool next = i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0;
          // A next word with a leading dash, even a lone "-", is left alone here, so such a value
          // has to be written --name=-5.
          value = next ? arguments[++i] : option.missing;
        } else if (i + 1 < arguments.size()) {
          value = arguments[++i];  // taken as it stands, a leading dash included
        } else {
          return bad("--" + spelt + " needs a value");
        }
      } else if (equals != std::string::npos) {
        return bad("--" + spelt + " takes no value");
      }
      if (std::string why = use(index, spelt, &value); !why.empty()) return bad(why);
      continue;
    }
    // A lone "-" holds no letters and falls through to the unexpected argument below.
    if (word.size() > 1 && word[0] == '-') {
      for (std::size_t k = 1; k < word.size(); ++k) {
        std::size_t index = options_.size();
        for (std::size_t o = 0; o < options_.size(); ++o) {
          if (options_[o].letter != 0 && options_[o].letter == word[k]) index = o;
        }
        if (index == options_.size()) return bad("unknown option " + Quoted(std::string("-") + word[k]));
        // The null value is never read: only help and version have letters, and neither has a
        // `take`.
        if (std::string why = use(index, options_[index].name, nullptr); !why.empty()) return bad(why);
      }
      continue;
    }
    return bad("unexpected argument " + Quoted(word));
  }
  // Help wins over version in either order, and both skip the Together checks, so --help answers
  // even beside options that do not go together. A bad word anywhere has already returned its
  // error.
  if (times[0] > 0) return {Outcome::kHelp, ""};
  if (times[1] > 0) return {Outcome::kVersion, ""};
  for (const auto& check : together_) {
    if (std::string why = check(); !why.empty()) return bad(why);
  }
  return {};
}

std::optional<int> CommandLine::Conclude(const Result& result, const std::string& helpText) const {
  switch (result.outcome) {
    case Outcome::kRun: return std::nullopt;
    // fputs rather than printf, so that a % in the help text comes out as it stands.
    case Outcome::kHelp: std::fputs(helpText.c_str(), stdout); return 0;
    case Outcome::kVersion: std::printf("%s %s\n", program_.c_str(), kVersion); return 0;
    case Outcome::kBad: break;
  }
  std::fprintf(stderr, "%s: %s (try --help)\n", program_.c_str(), result.error.c_str());
  return kBadCommandLineExit;
}

std::vector<std::string> CommandLine::LongNames() const {
  std::vector<std::string> names;
  for (const Option& option : options_) {
    // Passes over the refused option's other spellings too.
    if (!option.refusal.empty()) continue;
    names.push_back("--" + option.name);
    for (const std::string& spelling : option.spellings) names.push_back("--" + spelling);
  }
  return names;
}

}  // namespace cli
