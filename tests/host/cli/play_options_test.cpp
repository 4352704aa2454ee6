// The play settings on each program's command line and what each program
// makes of them: korvex-intro and korvex-window play the intro on the host's
// clock with --passes, --loop and --pause; korvex-record takes --passes alone
// and refuses the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/recorder/options.h"
#include "frontends/terminal/options.h"
#include "frontends/window/options.h"

namespace {

struct Play {
  std::vector<std::string> words;
  const char* error;         // "" when the line runs
  int passesEachRun;         // 0: the drips run until a key
  bool loop;
  std::int64_t pauseMs;      // the credits' stand between runs, in loop play
};

// From the programs' help: loop play without --passes plays three passes a
// run, without --pause the credits stand five seconds; a given value is
// kept whatever it is, 0 and 1 included.
const Play kPlays[] = {
    {{}, "", 0, false, 5000},
    {{"--passes", "1"}, "", 1, false, 5000},
    {{"--passes", "1000000"}, "", 1000000, false, 5000},
    {{"--loop"}, "", 3, true, 5000},
    {{"--loop", "--passes", "1"}, "", 1, true, 5000},
    {{"--passes", "7", "--loop"}, "", 7, true, 5000},
    {{"--loop", "--pause", "0"}, "", 3, true, 0},
    {{"--loop", "--pause", "0.0"}, "", 3, true, 0},
    {{"--loop", "--passes", "1", "--pause", "0"}, "", 1, true, 0},
    {{"--loop", "--pause", ".5"}, "", 3, true, 500},
    {{"--loop", "--pause", "2.25"}, "", 3, true, 2250},
    {{"--loop", "--pause", "0.0004"}, "", 3, true, 0},
    {{"--loop", "--pause", "0.0005"}, "", 3, true, 1},
    {{"--loop", "--pause", "86400"}, "", 3, true, 86400000},
    {{"--loop", "--pause", "86400.001"}, "--pause takes seconds from 0 to 86400, a fraction allowed, not '86400.001'", 0,
     true, 5000},
    {{"--loop", "--pause", "-1"}, "--pause takes seconds from 0 to 86400, a fraction allowed, not '-1'", 0, true, 5000},
    {{"--pause", "1"}, "--pause needs --loop", 0, false, 1000},
    {{"--passes", "0"}, "--passes takes a whole number from 1 to 1000000, not '0'", 0, false, 5000},
    {{"--loop", "--loop"}, "--loop given twice", 3, true, 5000},
};

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += word + " ";
  return joined;
}

void Check(const Play& play, const cli::Result& result, const cli::PlayOptions& options) {
  EXPECT_EQ(result.outcome, *play.error ? cli::Outcome::kBad : cli::Outcome::kRun);
  EXPECT_EQ(result.error, play.error);
  if (*play.error) return;
  EXPECT_EQ(options.Passes(), play.passesEachRun);
  EXPECT_EQ(options.loop, play.loop);
  EXPECT_EQ(options.PauseMs(), play.pauseMs);
}

TEST(PlaySettings, TheTerminalAndTheWindowMakeTheSameOfEach) {
  for (const Play& play : kPlays) {
    SCOPED_TRACE(Joined(play.words));
    {
      SCOPED_TRACE("korvex-intro");
      terminal::IntroOptions options;
      Check(play, terminal::DeclareCommandLine(options).Parse(play.words), options.play);
    }
    {
      SCOPED_TRACE("korvex-window");
      window::Options options;
      Check(play, window::DeclareCommandLine(options).Parse(play.words), options.play);
    }
  }
}

TEST(PlaySettings, TheRecorderTakesPassesAlone) {
  const struct {
    std::vector<std::string> words;
    const char* error;
    int passes;
  } cases[] = {
      {{"--bin", "b"}, "", 0},
      {{"--passes", "1", "--bin", "b"}, "", 1},
      {{"--passes", "1000000", "--bin", "b"}, "", 1000000},
      {{"--passes", "0", "--bin", "b"}, "--passes takes a whole number from 1 to 1000000, not '0'", 0},
      {{"--pause", "1", "--bin", "b"}, "unknown option '--pause'", 0},
      {{"--loop", "--bin", "b"}, "--loop is the players' loop play; a GIF repeats by default, --gif-once plays it once",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.words));
    recorder::Options options;
    const cli::Result result = recorder::DeclareCommandLine(options).Parse(c.words);
    EXPECT_EQ(result.error, c.error);
    if (*c.error == '\0') {
      EXPECT_EQ(options.passes, c.passes);
    }
  }
}

}  // namespace
