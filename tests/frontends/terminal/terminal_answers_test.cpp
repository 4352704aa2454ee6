// What a terminal sends while korvex-intro waits for its answers, split into
// the answers and the keys typed between them, whether it comes in one
// piece or a byte at a time. The answers are those real terminals gave
// here (kitty 0.26.5, Konsole 22.12, mlterm 3.9.0); the keys those that
// xterm sends.
#include "frontends/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include "host/cli/command_line.h"

namespace {

using terminal::AnswerReader;

// Two graphics answers, ids 4936001 and 4936002, then the device attributes answer. The table
// expects the first OK to set KittyImages and the second, with r=1, to set KittyEdits.
constexpr char kKittyAnswers[] = "\x1b_Gi=4936001;OK\x1b\\\x1b_Gi=4936002,r=1;OK\x1b\\\x1b[?62;c";
// Only id 4936001 is answered, hence images without edits. The size answer gives height before
// width: 4;476;880 is 880 wide and 476 high.
constexpr char kKonsoleAnswers[] = "\x1b_Gi=4936001;OK\x1b\\\x1b[4;476;880t\x1b[?62;1;4c";

struct Row {
  const char* what;
  std::string bytes;
  std::string keys;
  const char* deviceAttributes;  // nullptr: none
  bool kittyImages, kittyEdits;
  int widthPx, heightPx;
  // Expected bytes of an unrecognised or broken-off answer. A refusal of our own id (EINVAL)
  // leaves it empty, and where a DCS and an OSC are both dropped, only the DCS is expected here.
  std::string garbage;
};

TEST(AnswerReader, AnswersAndTheKeysBetweenThemInOnePieceOrByteByByte) {
  // 3 + 600 = 603 bytes without an end. The first 512 are expected as garbage; the other 91
  // letters and the late terminator then come out as typed keys.
  const std::string longString = "\x1b_G" + std::string(600, 'A');
  const Row rows[] = {
      {"kitty", kKittyAnswers, "", "\x1b[?62;c", true, true, 0, 0, ""},
      {"Konsole: images, no edit, the size", kKonsoleAnswers, "", "\x1b[?62;1;4c", true, false, 880, 476, ""},
      {"keys typed before, between and after", std::string("ab\x1b[4;456;800t") + "x\x1b[?63;1;2;3;4;6;7;15;18;22;29cz",
       "abxz", "\x1b[?63;1;2;3;4;6;7;15;18;22;29c", false, false, 800, 456, ""},
      {"a c typed before the answer", "c\x1b[?62;4c", "c", "\x1b[?62;4c", false, false, 0, 0, ""},
      {"arrow keys, a function key, Alt-x and an Escape alone before the answer",
       "\x1b[A\x1b[15~\x1bx\x1b\x1b[?62;c", "\x1b[A\x1b[15~\x1bx\x1b", "\x1b[?62;c", false, false, 0, 0, ""},
      {"another program's image answered: garbage", "\x1b_Gi=99;OK\x1b\\\x1b[?62;c", "", "\x1b[?62;c", false, false,
       0, 0, "\x1b_Gi=99;OK\x1b\\"},
      {"an error is no OK", "\x1b_Gi=4936001;EINVAL:bad\x1b\\\x1b[?62;c", "", "\x1b[?62;c", false, false, 0, 0, ""},
      {"a device attributes answer not of digits", "\x1b[?62;1;4$c", "", nullptr, false, false, 0, 0,
       "\x1b[?62;1;4$c"},
      {"a size answer of another form", "\x1b[4;400tk", "k", nullptr, false, false, 0, 0, "\x1b[4;400t"},
      {"DCS and OSC answers nobody asked for", "\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\x07q", "q", nullptr, false, false, 0,
       0, "\x1bP1$r0m\x1b\\"},
      {"a control character inside a private CSI", "\x1b[?62\x01;c", ";c", nullptr, false, false, 0, 0,
       "\x1b[?62\x01"},
      {"an answer cut off by the next", "\x1b_Gi=4936001;O\x1b[?62;c", "", "\x1b[?62;c", false, false, 0, 0,
       "\x1b_Gi=4936001;O"},
      {"an answer longer than the limit: dropped to there", longString + "\x1b\\", std::string(91, 'A') + "\x1b\\",
       nullptr, false, false, 0, 0, longString.substr(0, 512)},
  };
  for (const Row& row : rows) {
    // The same expectations hold for both passes, so a sequence cut at any byte must be carried
    // over from one Feed to the next.
    for (const bool bytewise : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (bytewise ? ", byte by byte" : ", in one piece"));
      // A new reader for each pass, as answers and garbage stay in it between calls.
      AnswerReader reader;
      std::string keys;
      if (bytewise) {
        // The view points at the loop's own copy of the byte, valid only during this call.
        for (const char c : row.bytes) reader.Feed(std::string_view(&c, 1), keys);
      } else {
        reader.Feed(row.bytes, keys);
      }
      EXPECT_EQ(cli::Escaped(keys), cli::Escaped(row.keys));
      EXPECT_EQ(reader.DeviceAttributes().has_value(), row.deviceAttributes != nullptr);
      // EXPECT does not stop the test, so a missing answer must not be dereferenced here.
      if (row.deviceAttributes != nullptr && reader.DeviceAttributes()) {
        EXPECT_EQ(cli::Escaped(*reader.DeviceAttributes()), cli::Escaped(row.deviceAttributes));
      }
      EXPECT_EQ(reader.KittyImages(), row.kittyImages);
      EXPECT_EQ(reader.KittyEdits(), row.kittyEdits);
      EXPECT_EQ(reader.TextAreaWidthPx(), row.widthPx);
      EXPECT_EQ(reader.TextAreaHeightPx(), row.heightPx);
      EXPECT_EQ(cli::Escaped(reader.Garbage()), cli::Escaped(row.garbage));
    }
  }
}

TEST(AnswerReader, AnEscapeAloneAndAnAnswerThatNeverEndsAreGivenUp) {
  AnswerReader reader;
  std::string keys;
  reader.Feed("\x1b", keys);
  EXPECT_EQ(keys, "");  // perhaps an answer's start
  reader.GiveUpHeld(keys);
  EXPECT_EQ(keys, "\x1b");
  // Emptied so that the check after Abandon sees only what came since.
  keys.clear();
  reader.Feed("\x1b_Gi=4936001;OK", keys);
  reader.GiveUpHeld(keys);  // an answer by now: not a key
  EXPECT_TRUE(reader.InsideAnswer());
  // Without this the reader would still be inside the string, and the k would count as part of it.
  reader.Abandon();
  reader.Feed("k", keys);
  EXPECT_EQ(keys, "k");
  EXPECT_EQ(reader.Garbage(), "\x1b_Gi=4936001;OK");
  // The OK had come but not the closing ESC \, so the answer does not count and its bytes are
  // garbage.
  EXPECT_FALSE(reader.KittyImages());
}

TEST(ParseTextAreaSize, TheAnswerToXtwinops14) {
  int width = 0, height = 0;
  // mlterm's and kitty's answers here.
  EXPECT_TRUE(terminal::ParseTextAreaSize("\x1b[4;456;800t", width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 456);
  EXPECT_TRUE(terminal::ParseTextAreaSize("\x1b[4;432;720t", width, height));
  EXPECT_EQ(width, 720);
  // Huge numbers stop at 1,000,000, never overflow.
  EXPECT_TRUE(terminal::ParseTextAreaSize("\x1b[4;99999999999999999999;1000000t", width, height));
  EXPECT_EQ(width, 1'000'000);
  EXPECT_EQ(height, 1'000'000);
  // In turn: a device attributes answer, one number missing, a letter within a number, an empty
  // number, and a report whose first parameter is 8, not 4.
  for (const char* bad : {"\x1b[?63;4c", "\x1b[4;432t", "\x1b[4;4x2;720t", "\x1b[4;;720t", "\x1b[8;24;80t"}) {
    // No parsed size is negative, so a width still at -1 shows that the refused answer did not
    // write to it.
    width = height = -1;
    EXPECT_FALSE(terminal::ParseTextAreaSize(bad, width, height)) << cli::Escaped(bad);
    EXPECT_EQ(width, -1);
  }
}

}  // namespace
