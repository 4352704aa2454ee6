// The program's run: an end from however deep a call comes back to Run with
// its code, and an end outside a run is refused loudly.
#include "pc/model/program_run.h"

#include <gtest/gtest.h>

namespace {

model::ProgramRun* gRun = nullptr;
int gFramesLeft = 0;

void Inner() {
  gRun->Finish(42);
  gRun->JumpToEnd();
}

void Middle() {
  Inner();
  ++gFramesLeft;  // never reached: the end skips the frames between
}

void Outer() {
  Middle();
  ++gFramesLeft;
}

TEST(ProgramRun, AnEndFromDeepInTheProgramReturnsFromRunWithItsCode) {
  model::ProgramRun run;
  gRun = &run;
  gFramesLeft = 0;
  EXPECT_FALSE(run.Ended());
  bool runningInside = false;
  const std::uint8_t code = run.Run([&] {
    runningInside = run.Running();
    Outer();
  });
  EXPECT_EQ(code, 42);
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(run.Running());
  EXPECT_TRUE(run.Ended());
  EXPECT_EQ(run.ExitCode(), 42);
  EXPECT_EQ(gFramesLeft, 0);
}

TEST(ProgramRunDeathTest, AnEndOutsideARunAborts) {
  model::ProgramRun run;
  run.Finish(1);
  EXPECT_DEATH(run.JumpToEnd(), "terminated outside Machine::Run");
}

}  // namespace
