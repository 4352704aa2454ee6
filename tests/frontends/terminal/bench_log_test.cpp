// korvex-intro's benchmark log: written through to a FIFO, whole or nothing
// to a regular file.
#include "frontends/terminal/bench_log.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/output/output_file.h"
#include "support/fifo_reader.h"
#include "support/scratch_folder.h"

namespace {

using test::Contents;
using test::Scratch;
using test::TypeOf;

TEST(BenchLog, KeepsAFifoAndReplacesARegularFileWhole) {
  Scratch scratch;
  const std::string fifo = scratch / "fifo";
  test::FifoCapture capture(fifo);
  ASSERT_TRUE(capture.Ready());
  terminal::BenchLog log;
  log.WaitEnded(1, 2, 3);
  std::string error;
  output::OutputFile toFifo, toDirectory, toFile;
  ASSERT_TRUE(toFifo.Open(fifo, error)) << error;
  ASSERT_TRUE(log.Save(toFifo, 4, error)) << error;
  bool complete = false;
  const std::string read = capture.Bytes(complete);
  EXPECT_TRUE(complete) << "the FIFO was not closed";
  EXPECT_NE(read.find("\nwait 1 2 3\nend 4 "), std::string::npos) << read;
  EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));

  ASSERT_EQ(::mkdir((scratch / "dir").c_str(), 0755), 0);
  EXPECT_FALSE(toDirectory.Open(scratch / "dir", error));
  ASSERT_TRUE(toFile.Open(scratch / "log", error)) << error;
  ASSERT_TRUE(log.Save(toFile, 4, error)) << error;
  const std::string saved = Contents(scratch / "log");
  EXPECT_EQ(saved.substr(0, saved.find("\nend ")), read.substr(0, read.find("\nend ")));
  EXPECT_EQ(scratch.Names(), (std::set<std::string>{"dir", "fifo", "log"}));
}

}  // namespace
