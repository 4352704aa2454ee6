// Output files: whole or nothing for regular files, written through for
// everything else. Nodes are made in a scratch folder, never taken from the
// system's /dev.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <set>
#include <string>

#include "output/output_file.h"
#include "support/scratch_folder.h"

namespace {

using test::Contents;
using test::Listing;
using test::Scratch;
using test::TypeOf;

TEST(OutputFile, RegularFileAppearsWholeAtCommitWithTheUmasksMode) {
  Scratch scratch;
  const mode_t previousMask = ::umask(027);
  {
    output::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(scratch / "out", error)) << error;
    const std::string big(200000, 'x');  // past the buffer: some of it is on disk
    file.Write(big);
    file.Write("end");
    EXPECT_EQ(scratch.Names().count("out"), 0u) << "nothing in place before the commit";
    EXPECT_EQ(scratch.Names().size(), 1u) << "one temporary file beside it";
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Contents(scratch / "out"), big + "end");
  }
  ::umask(previousMask);
  struct stat status {};
  ASSERT_EQ(::stat((scratch / "out").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(scratch.Names(), std::set<std::string>{"out"});
}

TEST(OutputFile, UncommittedOutputLeavesTheOldFileAndNoTemporary) {
  Scratch scratch;
  std::ofstream(scratch / "out") << "old";
  {
    output::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(scratch / "out", error)) << error;
    file.Write("new");
  }
  EXPECT_EQ(Contents(scratch / "out"), "old");
  EXPECT_EQ(scratch.Names(), std::set<std::string>{"out"});
}

TEST(OutputFile, SymbolicLinksAreFollowedAndKept) {
  Scratch scratch;
  ASSERT_EQ(::mkdir((scratch / "real").c_str(), 0755), 0);
  std::ofstream(scratch / "real/target") << "old";
  ASSERT_EQ(::symlink("real/target", (scratch / "link").c_str()), 0);
  ASSERT_EQ(::symlink("link", (scratch / "link2").c_str()), 0);        // a chain
  ASSERT_EQ(::symlink("real/new", (scratch / "dangling").c_str()), 0);  // target to be made
  for (const char* name : {"link", "link2", "dangling"}) {
    SCOPED_TRACE(name);
    output::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(scratch / name, error)) << error;
    file.Write(name);
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(TypeOf(scratch / name), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(Contents(scratch / name), name);
  }
  EXPECT_EQ(Contents(scratch / "real/target"), "link2");
  EXPECT_EQ(Contents(scratch / "real/new"), "dangling");
  EXPECT_EQ(scratch.Names(), (std::set<std::string>{"dangling", "link", "link2", "real"}));
  std::string error;
  EXPECT_EQ(output::OutputFile::TargetOf(scratch / "link2", error),
            output::OutputFile::TargetOf(scratch / "real/../real/target", error));
}

TEST(OutputFile, FifoIsWrittenAsTheBytesComeAndStaysAFifo) {
  Scratch scratch;
  const std::string fifo = scratch / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::future<std::string> reader = std::async(std::launch::async, [&] { return Contents(fifo); });
  output::OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(fifo, error)) << error;
  file.Write(std::string(300000, 'f'));  // more than a pipe holds: the reader must be reading
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(reader.get(), std::string(300000, 'f'));
  EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));
  EXPECT_EQ(scratch.Names(), std::set<std::string>{"fifo"});
}

TEST(OutputFile, CharacterDeviceIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  Scratch scratch;
  const std::string null = scratch / "null";
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // the memory driver's null
  output::OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(null, error)) << error;
  file.Write("gone");
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(TypeOf(null), static_cast<mode_t>(S_IFCHR));
  EXPECT_EQ(scratch.Names(), std::set<std::string>{"null"});
}

TEST(OutputFile, DirectoriesAndMissingFoldersAreRefusedAtOpen) {
  Scratch scratch;
  ASSERT_EQ(::mkdir((scratch / "dir").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("dir", (scratch / "to-dir").c_str()), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"dir", "Is a directory"}, {"to-dir", "Is a directory"}, {"none/file", "No such file or directory"}};
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    output::OutputFile file;
    std::string error;
    EXPECT_FALSE(file.Open(scratch / name, error));
    EXPECT_EQ(error, "cannot write '" + (scratch / name) + "': " + reason);
  }
  EXPECT_EQ(scratch.Names(), (std::set<std::string>{"dir", "to-dir"}));
}

}  // namespace
