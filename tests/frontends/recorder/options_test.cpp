// The recorder's command line: what each form means, and the one-line
// reasons for the ones it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/recorder/options.h"

namespace {

using Arguments = std::vector<std::string>;

// The options as parsed, or nullopt with the reason in `error`.
std::optional<recorder::Options> Parse(const Arguments& arguments, std::string& error) {
  recorder::Options options;
  // The command line is declared over the local `options`, so parsing fills it in before it is
  // returned.
  const cli::Result result = recorder::DeclareCommandLine(options).Parse(arguments);
  error = result.error;
  // Only kBad gives nullopt; help and version requests are other outcomes and would return options
  // too.
  if (result.outcome == cli::Outcome::kBad) return std::nullopt;
  return options;
}

// One command line that must be refused. The reason is matched as a substring, so a case can quote
// just the part of the message that matters to it.
struct Refused {
  Arguments arguments;
  const char* reason;  // part of the message
};

TEST(RecorderOptions, RefusesWithOneLineSayingWhy) {
  // Some cases sit right beside accepted input. 1e9 equals the upper limit of --key-at but is
  // refused for its notation, while 1000000000.5 is over by a fraction. In films.mkv/intro the
  // ending belongs to the folder, not the file. After a bare --, even --trace counts as a plain
  // argument. Cases about one option's value also name an output, so that "nothing to write"
  // cannot be the reason instead.
  const Refused cases[] = {
      {{}, "nothing to write"},
      {{"--key-at", "100"}, "nothing to write"},
      {{"--bin", "a", "--bin", "b"}, "--bin given twice"},
      {{"--break-at=1", "--break-at=2", "--bin", "b"}, "--break-at given twice"},
      {{"--scale", "2", "--scale", "2", "--png", "p"}, "--scale given twice"},
      {{"--bin"}, "--bin needs a value"},
      {{"--bin="}, "--bin takes a file name, not ''"},
      {{"--aspect=1", "--png", "p"}, "--aspect takes no value"},
      {{"--colour", "--bin", "b"}, "unknown option '--colour'"},
      {{"--bogus=3", "--bin", "b"}, "unknown option '--bogus'"},
      {{"-x", "--bin", "b"}, "unknown option '-x'"},
      {{"--bin", "b", "extra"}, "unexpected argument 'extra'"},
      {{"--bin", "b", "--", "--trace", "t"}, "unexpected argument '--trace'"},
      {{"--bin", "-", "--trace", "-"}, "only one output can go to standard output"},
      {{"--bin", "same", "--gif", "same"}, "--bin and --gif both name 'same'"},
      {{"--key-at", "1e9", "--bin", "b"}, "--key-at takes milliseconds from 0 to 1000000000, a fraction allowed, not"},
      {{"--key-at", "1000000001", "--bin", "b"}, "--key-at takes milliseconds from 0 to 1000000000, a fraction allowed, not"},
      {{"--key-at", "1000000000.5", "--bin", "b"}, "--key-at takes milliseconds from 0 to 1000000000, a fraction allowed, not"},
      {{"--png-at", "-5", "--png", "p"}, "--png-at takes milliseconds"},
      {{"--start-attr", "123", "--bin", "b"}, "--start-attr takes one or two hex digits, not '123'"},
      {{"--screen", "menu", "--bin", "b"}, "--screen takes flash, logo or credits"},
      {{"--scale", "0", "--png", "p"}, "--scale takes a whole number from 1 to 8"},
      {{"--scale", "9", "--gif", "g"}, "--scale takes a whole number from 1 to 8"},
      {{"--scale", "1.5", "--png", "p"}, "--scale takes a whole number"},
      {{"--scale", "2", "--bin", "b"}, "--scale and --aspect need --png, --gif or --video"},
      {{"--aspect", "--trace", "t"}, "--scale and --aspect need --png, --gif or --video"},
      {{"--video", "intro.avi"}, "--video takes a file name ending in .mkv, .mp4 or .webm, or '-', not 'intro.avi'"},
      {{"--video", "mp4"}, "--video takes a file name ending in .mkv"},
      {{"--video", "films.mkv/intro"}, "--video takes a file name ending in .mkv"},
      {{"--fps", "60", "--gif", "g"}, "--fps needs --video"},
      {{"--fps", "0", "--video", "v.mkv"}, "--fps takes a whole number from 1 to 240"},
      {{"--fps", "241", "--video", "v.mkv"}, "--fps takes a whole number from 1 to 240"},
      {{"--video", "-", "--bin", "-"}, "only one output can go to standard output"},
      {{"--gif-once", "--png", "p"}, "--gif-once needs --gif"},
      // --loop is the players' loop play, never a GIF's repeating.
      {{"--loop", "--gif", "g"}, "a GIF repeats by default, --gif-once plays it once"},
      {{"--loo", "--gif", "g"}, "--gif-once plays it once"},
      {{"--aspect", "--no-aspect", "--png", "p"}, "--aspect and --no-aspect do not go together"},
      {{"--no-aspect", "--no-aspect", "--png", "p"}, "--no-aspect given twice"},
      {{"--png-at", "100", "--gif", "g"}, "--png-at needs --png"},
      {{"--cast-timestamp", "--bin", "b"}, "--cast-timestamp needs --cast"},
      {{"--side-by-side", "--gif", "g"}, "--side-by-side makes a --png FILE alone"},
      {{"--side-by-side", "--png", "p", "--bin", "b"}, "--side-by-side makes a --png FILE alone"},
      {{"--c", "x"}, "ambiguous option '--c' (--cast, --cast-timestamp)"},
      {{"--key-at", "12\n", "--bin", "b"}, "not '12\\n'"},
  };
  for (const Refused& refused : cases) {
    std::string joined;
    // The joined arguments only label a failure; the parser gets them as separate strings.
    for (const std::string& a : refused.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string error;
    EXPECT_FALSE(Parse(refused.arguments, error).has_value());
    EXPECT_NE(error.find(refused.reason), std::string::npos) << error;
    // The message must stay on one line even when the argument holds a line break: the last case
    // passes a real newline and expects it quoted as a backslash and an n.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Both spellings are parsed and put through the same checks, which also pin the unit: --key-at is
// given in milliseconds and stored in microseconds, so 1500 becomes 1500000.
TEST(RecorderOptions, ValuesJoinedOrSeparateMeanTheSame) {
  std::string error;
  const auto joined = Parse({"--key-at=1500", "--trace=t", "--scale=3", "--png=p"}, error);
  const auto separate = Parse({"--key-at", "1500", "--trace", "t", "--scale", "3", "--png", "p"}, error);
  ASSERT_TRUE(joined && separate) << error;
  for (const recorder::Options* o : {&*joined, &*separate}) {
    EXPECT_EQ(o->keyAtUs, std::vector<std::int64_t>{1500000});
    EXPECT_EQ(o->tracePath, "t");
    EXPECT_EQ(o->pngPath, "p");
    EXPECT_EQ(o->scale, 3);
  }
}

TEST(RecorderOptions, FileNamesThatLookLikeOptionsAndStandardOutput) {
  std::string error;
  // A value is taken as it stands, a leading dash included.
  const auto dashed = Parse({"--bin", "-b", "--trace", "-", "--key-at", "1", "--key-at", "2"}, error);
  ASSERT_TRUE(dashed) << error;
  // Where an option is expected, an unknown word such as -x is refused; straight after --bin, -b
  // is simply the file's name.
  EXPECT_EQ(dashed->binPath, "-b");
  // The dash is kept as the path. Only one output may use it, which is why --bin names a file
  // here.
  EXPECT_EQ(dashed->tracePath, "-");
  EXPECT_EQ(dashed->keyAtUs.size(), 2u) << "--key-at is the one option that repeats";
  // --cast-timestamp is refused without --cast, so the two are given together.
  const auto cast = Parse({"--cast", "c", "--cast-timestamp"}, error);
  ASSERT_TRUE(cast) << error;
  EXPECT_TRUE(cast->castTimestamp);
}

// Each option's default and the option that gives the other: the card's own
// pixels or --aspect, a repeating GIF or --gif-once.
TEST(RecorderOptions, PictureShapeAndGifRepeating) {
  // The expected value of both flags for one command line; each case checks both, so that setting
  // one is seen not to change the other.
  struct Case {
    Arguments arguments;
    bool aspect, gifOnce;
  };
  // The first case gives the defaults, both false, and --no-aspect merely states its default. The
  // last shortens --gif-once to --gif-o, which is accepted because no other option starts that
  // way, whereas --c is refused as ambiguous. --gif itself is a full name and is taken as such,
  // although --gif-once begins with it.
  const Case cases[] = {
      {{"--gif", "g"}, false, false},
      {{"--gif", "g", "--no-aspect"}, false, false},
      {{"--gif", "g", "--aspect"}, true, false},
      {{"--gif", "g", "--gif-once"}, false, true},
      {{"--gif", "g", "--gif-o", "--aspect"}, true, true},
  };
  // Each case is parsed into fresh options, so no flag carries over from the one before.
  for (const Case& c : cases) {
    std::string error;
    const auto options = Parse(c.arguments, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->aspect, c.aspect) << c.arguments.back();
    EXPECT_EQ(options->gifOnce, c.gifOnce) << c.arguments.back();
  }
}

TEST(RecorderOptions, HelpAndVersionNeedNoOutput) {
  // An empty command line is refused with "nothing to write". These four name no output either,
  // yet must not be refused. The test asks only that the outcome is not kBad, without saying which
  // one it is.
  for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"-h"}, Arguments{"--version"}, Arguments{"-V"}}) {
    recorder::Options options;
    EXPECT_NE(recorder::DeclareCommandLine(options).Parse(arguments).outcome, cli::Outcome::kBad) << arguments[0];
  }
}

}  // namespace
