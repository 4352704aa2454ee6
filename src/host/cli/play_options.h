// What the programs that play the intro on the host's clock share on their
// command lines (korvex-intro and korvex-window; korvex-record takes
// --passes alone): a set number of passes, and loop play for a screen left
// running.
#pragma once

#include <cstdint>
#include <string>

#include "host/cli/command_line.h"

namespace cli {

constexpr std::int64_t kMinPasses = 1;
constexpr std::int64_t kMaxPasses = 1000000;
// Loop play without --passes: three passes a run.
constexpr int kLoopPasses = 3;
// Loop play without --pause: the credits stand five seconds.
constexpr std::int64_t kLoopPauseMs = 5000;
constexpr std::int64_t kMaxPauseSeconds = 86400;

struct PlayOptions {
  int passes = 0;              // --passes; 0: the drips run until a key
  bool loop = false;           // --loop
  std::int64_t pauseMs = -1;   // --pause; -1: not given

  // The passes each run gets: 0 for none (a key ends the drips).
  int Passes() const { return passes != 0 ? passes : loop ? kLoopPasses : 0; }
  // How long the credits stand before the next run, in loop play.
  std::int64_t PauseMs() const { return pauseMs >= 0 ? pauseMs : kLoopPauseMs; }
};

// For the helps: "1 to 1000000", and the seconds of kLoopPauseMs.
std::string PassesRange();
std::string LoopPauseSeconds();

// --passes N, from kMinPasses to kMaxPasses.
void DeclarePasses(CommandLine& line, int& passes);
// --passes N, --loop and --pause SECONDS (which needs --loop).
void DeclarePlay(CommandLine& line, PlayOptions& options);

}  // namespace cli
