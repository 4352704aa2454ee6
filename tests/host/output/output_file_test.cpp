// Output files: whole or nothing for regular files, written through for
// everything else. Nodes are made in a scratch folder, never taken from the
// system's /dev.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "host/output/output_file.h"
#include "support/fifo_reader.h"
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
}

// Two outputs are one file by what they name, not by how they name it.
TEST(OutputFile, OneFileIsKnownUnderEveryName) {
  Scratch scratch;
  ASSERT_EQ(::mkdir((scratch / "real").c_str(), 0755), 0);
  std::ofstream(scratch / "real/file") << "old";
  std::ofstream(scratch / "other") << "old";
  ASSERT_EQ(::symlink("real/file", (scratch / "link").c_str()), 0);
  ASSERT_EQ(::link((scratch / "real/file").c_str(), (scratch / "hard").c_str()), 0);
  ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(::link((scratch / "fifo").c_str(), (scratch / "fifo2").c_str()), 0);
  const int savedStdout = ::dup(STDOUT_FILENO);
  const int outFd = ::open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(outFd, 0);
  ::dup2(outFd, STDOUT_FILENO);
  ::close(outFd);
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"real/file", "link", true},      {"real/file", "hard", true},     {"link", "real/../hard", true},
      {"fifo", "fifo2", true},          {"new", "real/../new", true},    {"-", "stdout", true},
      {"real/file", "other", false},    {"new", "real/new", false},      {"-", "other", false},
      {"fifo", "real/file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    output::OutputFile a, b;
    std::string error;
    ASSERT_TRUE(a.Check(c.a[0] == '-' ? std::string("-") : scratch / c.a, error)) << error;
    ASSERT_TRUE(b.Check(scratch / c.b, error)) << error;
    EXPECT_EQ(a.SameFileAs(b), c.same);
    EXPECT_EQ(b.SameFileAs(a), c.same);
  }
  ::dup2(savedStdout, STDOUT_FILENO);
  ::close(savedStdout);
  EXPECT_EQ(scratch.Names(), (std::set<std::string>{"fifo", "fifo2", "hard", "link", "other", "real", "stdout"}))
      << "checking opens and makes nothing";
}

// The longest names a folder takes, 255 bytes on Linux's file systems,
// still get their hidden temporary file beside them.
TEST(OutputFile, NamesUpToTheFoldersLimitAreWritten) {
  Scratch scratch;
  for (const std::size_t length : {std::size_t{247}, std::size_t{248}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    output::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(scratch / name, error)) << error;
    file.Write("long");
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Contents(scratch / name), "long");
    EXPECT_EQ(scratch.Names(), std::set<std::string>{name});
    ::unlink((scratch / name).c_str());
  }
}

// A file the user may write in a folder where no file can be made is written
// in place, as `echo x > folder/file` writes it: same file, new bytes.
// Permissions bind only an unprivileged user, so it runs as nobody when the
// tests run as root.
TEST(OutputFile, WritableFileInAFolderThatIsNotIsWrittenInPlace) {
  Scratch scratch;
  const std::string folder = scratch / "locked";
  const std::string path = folder + "/out";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  std::ofstream(path) << "old bytes, longer than the new";
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(::chmod((scratch / "").c_str(), 0755), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(10);
    }
    output::OutputFile file;
    std::string error;
    if (!file.Open(path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ::_exit(11);
    }
    file.Write("new");
    ::_exit(file.Commit(error) ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot become nobody, 11: refused, 12: not written";
  EXPECT_EQ(Contents(path), "new");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(Listing(folder), std::set<std::string>{"out"});
}

TEST(OutputFile, FifoIsWrittenAsTheBytesComeAndStaysAFifo) {
  Scratch scratch;
  const std::string fifo = scratch / "fifo";
  test::FifoCapture capture(fifo);
  ASSERT_TRUE(capture.Ready());
  output::OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(fifo, error)) << error;
  file.Write(std::string(300000, 'f'));  // more than a pipe holds: the reader must be reading
  ASSERT_TRUE(file.Commit(error)) << error;
  bool complete = false;
  EXPECT_EQ(capture.Bytes(complete), std::string(300000, 'f'));
  EXPECT_TRUE(complete) << "the FIFO was not closed";
  EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));
  EXPECT_EQ(scratch.Names(), std::set<std::string>{"fifo"});
}

// A process's own descriptor by name, as `--bin /proc/self/fd/1` gives
// standard output: the kernel's link to a pipe names no path ("pipe:[1234]"),
// and the name itself is what gets opened. (A socket the kernel will not
// open by name, for the shell's `>` neither: that is refused in one line.)
TEST(OutputFile, ADescriptorInProcWithNoPathBehindItIsOpenedByItsName) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string name = "/proc/self/fd/" + std::to_string(ends[1]);
  {
    output::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(name, error)) << error;
    file.Write("through the descriptor");
    ASSERT_TRUE(file.Commit(error)) << error;
  }
  ::close(ends[1]);
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  EXPECT_EQ(got, "through the descriptor");

  // A descriptor not open is no file.
  output::OutputFile closed;
  std::string error;
  EXPECT_FALSE(closed.Open("/proc/self/fd/987654", error));
  EXPECT_EQ(error, "cannot write '/proc/self/fd/987654': No such file or directory");
}

// A name goes into a message as a bad option value does: control characters
// escaped, so the message is one line and nothing reaches the terminal as a
// control sequence.
TEST(OutputFile, NamesInMessagesAreEscaped) {
  Scratch scratch;
  const std::string name = scratch / "none\x1b[2J\n/out";
  output::OutputFile file;
  std::string error;
  EXPECT_FALSE(file.Open(name, error));
  EXPECT_EQ(error, "cannot write '" + scratch / "none\\x1b[2J\\n/out" + "': No such file or directory");
  EXPECT_EQ(output::ShownName("-"), "standard output");
  EXPECT_EQ(output::ShownName("a\tb\rc\x7f"), "'a\\tb\\rc\\x7f'");
}

// Calls itself until the stack is gone (the depth never reaches the end,
// which only the compiler cannot know); the frame's bytes are used, so
// that the calls are neither merged nor made a loop.
volatile int gNoEnd = -1;
int Overflow(int depth) {
  if (depth == gNoEnd) return 0;
  volatile char frame[1024];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  return Overflow(depth + 1) + frame[(depth + 1) % sizeof frame];
}

// A stack overflow's SIGSEGV finds no stack to run its handler on unless
// the handler has a stack of its own: the temporary file is removed then
// too, and the process still ends by SIGSEGV. (Under AddressSanitizer the
// handler runs on the sanitizer's own signal stack.)
TEST(OutputFile, AStackOverflowRemovesTheTemporaryFiles) {
  Scratch scratch;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit stack{1 << 20, 1 << 20};  // a megabyte: overflowed at once
    ::setrlimit(RLIMIT_STACK, &stack);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    output::OutputFile file;
    std::string error;
    if (!file.Open(scratch / "out", error)) ::_exit(10);
    file.Write("unfinished");
    output::RemoveTemporaryFilesOnSignals();
    ::_exit(Overflow(0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(scratch.Names(), std::set<std::string>{});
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
