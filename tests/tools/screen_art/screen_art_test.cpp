/*
 * Turns text drawings of screens into the byte stream that ShowScreen draws, and checks the result
 * through the library's parse and encode calls and then through the command-line tool. Framed and
 * ArtFile compose the input text, so a case can give just its picture and colour rows. Encode
 * joins the two library steps for input that must succeed; the refusal tests call the steps
 * themselves, to read the error text. The stream is compared byte by byte, and also by drawing it
 * on a modelled PC and comparing cell memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen_art/screen_art.h"
#include "program/screens/screen_image.h"
#include "support/modelled_pc.h"

namespace {

using test::ModelledPc;

// A grid row: the cells, UTF-8 allowed, padded to 80 between the marks.
std::string Framed(const std::string& cells) {
  // UTF-8 continuation bytes (10xxxxxx) are not counted, so the three bytes of U+2588 make one
  // cell. A row must hold at most 80 cells: a negative difference would become a huge unsigned
  // padding length.
  const auto width = std::count_if(cells.begin(), cells.end(), [](char c) { return (c & 0xC0) != 0x80; });
  return "|" + cells + std::string(static_cast<std::size_t>(80 - width), ' ') + "|\n";
}

// A screen art file with the given picture and colour rows.
std::string ArtFile(const std::vector<std::string>& picture, const std::vector<std::string>& colours,
                    const std::string& extraHeader = "") {
  std::string text = "# a test screen\nname TestScreen\nfirst-row 2\nnew-lines-after 3\n" + extraHeader +
                     "colour r 0x04\ncolour g 0x08\ncolour s 0x48\npicture\n";
  for (const std::string& row : picture) text += Framed(row);
  text += "colours\n";
  for (const std::string& row : colours) text += Framed(row);
  return text;
}

// The checks are EXPECT because ASSERT cannot be used in a function that returns a value. After a
// failure the empty result keeps the caller from dereferencing a missing screen.
std::vector<std::uint8_t> Encode(const std::string& text) {
  std::string error;
  const auto screen = screen_art::ParseScreen(text, error);
  EXPECT_TRUE(screen) << error;
  if (!screen) return {};
  const auto bytes = screen_art::EncodeScreen(*screen, error);
  EXPECT_TRUE(bytes) << error;
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

TEST(ScreenArt, EncodesRunsColoursAndNewLines) {
  // Four blanks and three blanks become space runs, two stay literal; a run
  // of four equal characters becomes a character run, three stay literal.
  const std::string art = ArtFile({"    ab  ____===", "", "x   \xE2\x96\x88"}, {"r           g", "", "    s"});
  // The byte after 0x19 or 0x1A is the run's length less one: four blanks give 0x19, 0x03. A
  // colour change writes just the half that differs: going from 0x08 to 0x48 keeps the foreground,
  // so 0x14 alone is written, after the blanks that stay on black.
  const std::vector<std::uint8_t> expected = {
      0x04, 0x10, 0x18,                                  // red on black, down to row 2
      0x19, 0x03, 'a', 'b', ' ', ' ', 0x1A, 0x03, '_',   // row 2
      0x08, '=', '=', '=',                               // dark grey from column 13
      0x18, 0x18,                                        // row 3 writes nothing
      'x', 0x19, 0x02, 0x14, 0xDB,                       // row 4: a full block on red
      0x18, 0x18, 0x18,
  };
  EXPECT_EQ(Encode(art), expected);
}

TEST(ScreenArt, ReachesARequestedLengthWithoutChangingTheScreen) {
  const std::vector<std::string> picture = {"a      b   c", "          d"};
  const std::vector<std::string> colours = {"r", ""};
  const std::vector<std::uint8_t> shortest = Encode(ArtFile(picture, colours));
  // 3 bytes of colours and first row, 7 for "a      b   c", 1 to go down, 3 for the second row and
  // 3 closing new lines. Written as literals, the runs of 6, 3 and 10 blanks add 4, 1 and 8 bytes,
  // so 30 is the longest.
  ASSERT_EQ(shortest.size(), 17u);  // the blanks as three space runs

  ModelledPc reference;
  ShowScreen(ScreenImage{shortest.data(), static_cast<std::uint16_t>(shortest.size())});
  for (int length : {18, 20, 24, 30}) {
    SCOPED_TRACE(length);
    const std::vector<std::uint8_t> bytes =
        Encode(ArtFile(picture, colours, "length " + std::to_string(length) + "\n"));
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(length));
    ModelledPc pc;
    // ShowScreen is not handed a machine, so each call directly follows the making of its own
    // ModelledPc; the reference is drawn once and afterwards just read.
    ShowScreen(ScreenImage{bytes.data(), static_cast<std::uint16_t>(bytes.size())});
    EXPECT_EQ(pc.machine.CellMemory(), reference.machine.CellMemory());
  }

  std::string error;
  // One below the shortest and one above the longest. The length line itself parses; the encoder
  // is what refuses it, naming the number.
  for (int length : {16, 31}) {
    const auto screen = screen_art::ParseScreen(ArtFile(picture, colours, "length " + std::to_string(length) + "\n"), error);
    ASSERT_TRUE(screen) << error;
    EXPECT_FALSE(screen_art::EncodeScreen(*screen, error)) << length;
    EXPECT_NE(error.find(std::to_string(length)), std::string::npos) << error;
  }
}

TEST(ScreenArt, RejectsABadFileWithTheLineAndWhatIsWrong) {
  const std::string good = ArtFile({"ab"}, {"r"});
  struct BadCase {
    std::string text;
    std::string message;  // a part of the error
  };
  // A colour letter holds until the next one, so in "ab c" the s under b also covers the blank at
  // column 3. The 25 rows start at row 2 and so would end at row 26. The one-line texts lack other
  // required lines too, yet the error must be about the line given.
  const BadCase cases[] = {
      {ArtFile({"a\xC3\xA9"}, {"r"}), "9: unknown character U+00E9 in column 2"},
      {ArtFile({"a\tb"}, {"r"}), "unknown character U+0009"},
      {ArtFile({"a"}, {"rx"}), "no colour is named by the letter in column 2"},
      {ArtFile({" a"}, {" r"}), "row 2 column 1: the first cell needs a colour letter"},
      {ArtFile({"ab c"}, {"rs"}), "row 2 column 3: a blank in attribute 0x48"},
      {ArtFile({"a"}, {"r  g"}), "row 2 column 4: a colour for a cell the row does not write"},
      {ArtFile({"a", "b"}, {"r"}), "the picture has 2 rows but the colour map 1"},
      {ArtFile(std::vector<std::string>(25, "a"), std::vector<std::string>(25, "r")), "past row 25"},
      {"name X\nfirst-row 1\nnew-lines-after 0\npicture\n|" + std::string(79, ' ') + "|\ncolours\n",
       "holds 79 cells between its '|' marks, not 80"},
      {"name X\nfirst-row 1\nnew-lines-after 0\npicture\n" + std::string(80, 'a') + "\ncolours\n",
       "5: expected a grid row"},
      {"name X\nnew-lines-after 0\ncolour r 4\npicture\n" + Framed("a") + "colours\n" + Framed("r"), "needs name, first-row"},
      {"name 2X\n", "1: the name must be a C++ identifier"},
      {"colour r 0x84\n", "blink"},
      {"first-row 26\n", "first-row must be from 1 to 25"},
      {"size 3\n", "unknown line"},
  };
  for (const BadCase& c : cases) {
    std::string error;
    EXPECT_FALSE(screen_art::ParseScreen(c.text, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  std::string error;
  // The same header with valid rows parses, so the refusals above come from what each case
  // changes.
  EXPECT_TRUE(screen_art::ParseScreen(good, error)) << error;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScreenArtTool, WritesTheSourceOrOneLineOfErrorAndNothingElse) {
  const std::string dir = ::testing::TempDir();
  const std::string art = dir + "/tool_test.screen", output = dir + "/tool_test.cpp", errors = dir + "/tool_test.err";
  // The paths are not quoted for the shell, so the temporary folder's name must hold no spaces.
  const std::string command = std::string(KORVEX_SCREEN_ART_PATH) + " " + art + " " + output + " 2>" + errors;

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(art) << ArtFile({"ab"}, {"r"});
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string source = ReadFile(output);
  EXPECT_NE(source.find("const ScreenImage TestScreen{kBytes, sizeof kBytes};"), std::string::npos) << source;
  EXPECT_NE(source.find("0x04, 0x10, 0x18, 0x61, 0x62, 0x18, 0x18, 0x18,"), std::string::npos) << source;
  EXPECT_EQ(source.find("#include <"), source.find("#include <cstdint>"));  // freestanding

  // The second run uses the same paths, so a failure that truncated or removed the first run's
  // output would show.
  std::ofstream(art) << ArtFile({"a\xC3\xA9"}, {"r"});
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::string message = ReadFile(errors);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("unknown character"), std::string::npos) << message;
  EXPECT_EQ(ReadFile(output), source);  // the earlier output stays as it was
  EXPECT_FALSE(std::ifstream(output + ".part").good());
}

}  // namespace
