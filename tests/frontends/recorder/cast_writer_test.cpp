/*
 * Checks the recorder's asciicast output by replaying it. A run's cast text is split back into
 * timed, unescaped events, and their bytes are fed in order to a model terminal. The model's final
 * screen must then match the same run's raw screen bytes, looked up in the documented VGA glyphs
 * and colours. Smaller tests cover the JSON escaping and the optional header timestamp.
 */
#include "frontends/recorder/cast_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontends/recorder/record_run.h"
#include "support/terminal_model.h"
#include "truth/vga_documented.h"

namespace {

struct CastEvent {
  double time;
  std::string bytes;
};

// Reads the events of an asciicast v2 file as the cast writer writes them
// (one ["time", "o", "text"] per line, text with \", \\ and \u00XX escapes).
std::vector<CastEvent> ParseEvents(const std::string& cast, std::string& header) {
  std::istringstream lines(cast);
  std::getline(lines, header);
  std::vector<CastEvent> events;
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t comma = line.find(", \"o\", \"");
    EXPECT_EQ(line.front(), '[');
    EXPECT_NE(comma, std::string::npos) << line.substr(0, 40);
    // Without the separator there is no time to cut out, so parsing stops and returns the events
    // read so far.
    if (comma == std::string::npos) break;
    // In [0.5, "o", "x"] the comma is at 4: the time is the 3 characters from 1, and the text
    // starts 8 characters on, at 12.
    CastEvent event{std::stod(line.substr(1, comma - 1)), ""};
    for (std::size_t i = comma + 8; i < line.size(); ++i) {
      if (line[i] == '"') {
        EXPECT_EQ(line.substr(i), "\"]");
        break;
      }
      if (line[i] != '\\') {
        event.bytes += line[i];
      } else if (line[i + 1] == 'u') {
        event.bytes += static_cast<char>(std::stoi(line.substr(i + 2, 4), nullptr, 16));
        i += 5;
      } else {
        event.bytes += line[++i];
      }
    }
    events.push_back(event);
  }
  return events;
}

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  std::string out;
  recorder::AppendJsonString("a\"b\\c\x1b[m\r\n\x7f\xe2\x96\x88", out);
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\u001b[m\\u000d\\u000a\\u007f\xe2\x96\x88\"");
}

TEST(Cast, OnePassRunReplaysToTheFinalScreenAndIsReproducible) {
  recorder::Options options;
  options.castPath = "unused";
  const recorder::RunResult first = recorder::RecordRun(options);
  const recorder::RunResult second = recorder::RecordRun(options);
  ASSERT_EQ(first.cast, second.cast) << "same run, same bytes";

  std::string header;
  const std::vector<CastEvent> events = ParseEvents(first.cast, header);
  EXPECT_EQ(header, "{\"version\": 2, \"width\": 80, \"height\": 25}");
  ASSERT_GT(events.size(), 100u);
  terminal_test::TerminalModel terminal(80, 25);
  double previous = 0;
  for (const CastEvent& event : events) {
    EXPECT_GE(event.time, previous);
    previous = event.time;
    terminal.Feed(event.bytes);
  }
  // Opening transition, one fill phase, one pass, closing transition.
  EXPECT_GT(previous, 0.055 + 0.512 + 1.196 + 1.704 + 0.512);
  // The bounds come to 3.979 s and 4.044 s: the opening may take 0.055 to 0.110 s, with 10 ms of
  // slack on top.
  EXPECT_LT(previous, 0.110 + 0.512 + 1.196 + 1.704 + 0.512 + 0.01);

  // A run ends with the default palette: the documented colours.
  for (int cell = 0; cell < pc::kCellCount; ++cell) {
    // Each cell is two bytes, glyph then attribute: cell 81 (row 1, column 1) is at bytes 162 and
    // 163.
    const std::uint8_t glyph = static_cast<std::uint8_t>(first.bin[static_cast<std::size_t>(cell) * 2]);
    const std::uint8_t attribute = static_cast<std::uint8_t>(first.bin[static_cast<std::size_t>(cell) * 2 + 1]);
    const terminal_test::TermCell& shown = terminal.At(cell / 80, cell % 80);
    ASSERT_EQ(shown.glyph, truth::kCp437[glyph]) << "cell " << cell;
    ASSERT_EQ(shown.background.value, truth::kTextColourRgb[(attribute >> 4) & 0x07]) << "cell " << cell;
    // A blank shows no foreground, so its colour may differ unseen.
    if (shown.glyph != U' ') {
      ASSERT_EQ(shown.foreground.value, truth::kTextColourRgb[attribute & 0x0F]) << "cell " << cell;
    }
  }
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.CursorRow(), 11);
  EXPECT_EQ(terminal.CursorColumn(), 0);
}

TEST(Cast, TimestampOnlyWhenAsked) {
  recorder::Options options;
  options.castPath = "unused";
  options.screenName = "logo";
  options.binPath = "unused";
  options.castTimestamp = true;
  const std::string cast = recorder::RecordRun(options).cast;
  // Finding the text at position 0 makes this a prefix test, which leaves the time's value open.
  EXPECT_EQ(cast.rfind("{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": ", 0), 0u)
      << cast.substr(0, 80);
  options.castPath.clear();
  EXPECT_EQ(recorder::RecordRun(options).cast, "");
}

}  // namespace
