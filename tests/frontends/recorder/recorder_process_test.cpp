// korvex-record as a process: standard output, outputs checked before the
// run, streaming the trace and the GIF with flat memory, and the signals
// that end a recording.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "support/fifo_reader.h"
#include "support/scratch_folder.h"

namespace {

using test::Contents;
using test::Listing;
using test::Scratch;

// How the recorder's writes may fail: files past a size (SIGXFSZ ignored,
// as `trap '' XFSZ; ulimit -f N` leaves a shell's children), and SIGPIPE
// ignored so that a write to a reader gone fails with EPIPE.
struct Limits {
  rlim_t fileBytes = RLIM_INFINITY;
  bool ignoreSigpipe = false;
};

// Starts the recorder with these arguments; its standard output and error
// go to the files given, and every signal acts as by default.
pid_t Start(const std::vector<std::string>& arguments, const std::string& out, const std::string& err,
            const Limits& limits = {}) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) ::signal(signalNumber, SIG_DFL);
  if (limits.fileBytes != RLIM_INFINITY) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limits.fileBytes, limits.fileBytes};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
  }
  if (limits.ignoreSigpipe) ::signal(SIGPIPE, SIG_IGN);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(outFd, STDOUT_FILENO);
  ::dup2(errFd, STDERR_FILENO);
  std::vector<std::string> storage{KORVEX_RECORD_PATH};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

struct Finished {
  int exitCode;
  std::string out, err;
};

// Waits for a recorder started in `scratch` to end; one that has not
// ended after `seconds` (blocked, say, opening a FIFO nobody reads) is
// killed and fails.
Finished Collect(const Scratch& scratch, pid_t pid, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      status = Wait(pid);
      ADD_FAILURE() << "still running after " << seconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(WIFEXITED(status));
  Finished finished{WEXITSTATUS(status), Contents(scratch / "stdout"), Contents(scratch / "stderr")};
  ::unlink((scratch / "stdout").c_str());
  ::unlink((scratch / "stderr").c_str());
  return finished;
}

Finished Record(const Scratch& scratch, const std::vector<std::string>& arguments) {
  return Collect(scratch, Start(arguments, scratch / "stdout", scratch / "stderr"));
}

TEST(RecorderProcess, StandardOutputCarriesWhatAFileWould) {
  Scratch scratch;
  ASSERT_EQ(Record(scratch, {"--bin", scratch / "bin", "--trace", scratch / "trace"}).exitCode, 0);
  const Finished bin = Record(scratch, {"--bin", "-", "--trace", scratch / "trace2"});
  EXPECT_EQ(bin.exitCode, 0);
  EXPECT_EQ(bin.out, Contents(scratch / "bin"));
  EXPECT_EQ(bin.out.size(), 4000u);
  const Finished trace = Record(scratch, {"--trace=-"});
  EXPECT_EQ(trace.out, Contents(scratch / "trace"));
  EXPECT_EQ(trace.out.substr(trace.out.size() - 16), "4033.850 exit 0\n");
}

// Standard output by the names the system gives it, to a pipe: names that
// the kernel opens though their link's target ("pipe:[1234]") is no path.
TEST(RecorderProcess, StandardOutputByNameToAPipe) {
  Scratch scratch;
  ASSERT_EQ(Record(scratch, {"--bin", scratch / "bin"}).exitCode, 0);
  for (const char* name : {"/proc/self/fd/1", "/dev/stdout", "/dev/fd/1"}) {
    SCOPED_TRACE(name);
    FILE* pipe = ::popen((std::string(KORVEX_RECORD_PATH) + " --bin " + name + " 2>" + scratch / "err").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string got;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) got.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Contents(scratch / "err");
    EXPECT_EQ(got, Contents(scratch / "bin"));
  }
}

TEST(RecorderProcess, BadTargetsAreRefusedBeforeTheRun) {
  Scratch scratch;
  ASSERT_EQ(::mkdir((scratch / "dir").c_str(), 0755), 0);
  std::ofstream(scratch / "b") << "old";
  ASSERT_EQ(::symlink("b", (scratch / "link").c_str()), 0);
  ASSERT_EQ(::symlink("b", (scratch / "li\rnk\x1b").c_str()), 0);
  ASSERT_EQ(::link((scratch / "b").c_str(), (scratch / "hard").c_str()), 0);
  ASSERT_EQ(::mkfifo((scratch / "ff").c_str(), 0644), 0);  // nobody ever reads it
  ASSERT_EQ(::link((scratch / "ff").c_str(), (scratch / "ff2").c_str()), 0);
  const std::string both = "korvex-record: --bin and --trace both write one file: ";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--trace", scratch / "t", "--bin", scratch / "dir"},
       "korvex-record: cannot write '" + (scratch / "dir") + "': Is a directory\n"},
      {{"--trace", scratch / "t", "--bin", scratch / "none/b"},
       "korvex-record: cannot write '" + (scratch / "none/b") + "': No such file or directory\n"},
      // Checked before the FIFO is opened, which would wait for a reader.
      {{"--bin", scratch / "ff", "--gif", scratch / "dir"},
       "korvex-record: cannot write '" + (scratch / "dir") + "': Is a directory\n"},
      {{"--bin", scratch / "b", "--trace", scratch / "link"}, both + "'" + (scratch / "b") + "' and '" + (scratch / "link") + "'\n"},
      {{"--bin", scratch / "b", "--trace", scratch / "hard"}, both + "'" + (scratch / "b") + "' and '" + (scratch / "hard") + "'\n"},
      {{"--bin", scratch / "ff", "--trace", scratch / "ff2"}, both + "'" + (scratch / "ff") + "' and '" + (scratch / "ff2") + "'\n"},
      {{"--bin", scratch / "new", "--trace", scratch / "dir/../new"},
       both + "'" + (scratch / "new") + "' and '" + (scratch / "dir/../new") + "'\n"},
      // Names with control characters, escaped as a bad option value is.
      {{"--trace", scratch / "t", "--bin", scratch / "no\x1b[2Jne\n/b"},
       "korvex-record: cannot write '" + (scratch / "no\\x1b[2Jne\\n/b") + "': No such file or directory\n"},
      // Bytes that are no UTF-8 character, escaped as control characters are.
      {{"--trace", scratch / "t", "--bin", scratch / "no\xffne\xc3/b"},
       "korvex-record: cannot write '" + (scratch / "no\\xffne\\xc3/b") + "': No such file or directory\n"},
      {{"--bin", scratch / "b", "--trace", scratch / "li\rnk\x1b"},
       both + "'" + (scratch / "b") + "' and '" + (scratch / "li\\rnk\\x1b") + "'\n"},
      // Standard output is the file "stdout" here: korvex-record ... > stdout.
      {{"--bin", "-", "--trace", scratch / "stdout"}, both + "standard output and '" + (scratch / "stdout") + "'\n"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    const Finished finished = Record(scratch, arguments);
    EXPECT_EQ(finished.exitCode, 2);
    EXPECT_EQ(finished.err, message);
    EXPECT_EQ(scratch.Names(), (std::set<std::string>{"b", "dir", "ff", "ff2", "hard", "link", "li\rnk\x1b"}))
        << "no run, nothing written";
    EXPECT_EQ(Contents(scratch / "b"), "old");
  }
}

// A pseudo-terminal's master end, its slave's name for the recorder's
// standard output.
struct PseudoTerminal {
  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) name = ::ptsname(master);
  }
  ~PseudoTerminal() {
    if (master >= 0) ::close(master);
  }
  // Reads what has come until `pid` ends; its wait status.
  int Drain(pid_t pid, std::string& shown) const {
    int status = 0;
    for (;;) {
      char buffer[4096];
      ssize_t got;
      while ((got = ::read(master, buffer, sizeof buffer)) > 0) shown.append(buffer, static_cast<std::size_t>(got));
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      pollfd ready{master, POLLIN, 0};
      ::poll(&ready, 1, 10);
    }
    return status;
  }
  int master = -1;
  std::string name;
};

TEST(RecorderProcess, BinaryOutputsRefuseATerminalBeforeTheRun) {
  Scratch scratch;
  const PseudoTerminal terminal;
  ASSERT_FALSE(terminal.name.empty()) << "no pseudo-terminal";
  for (const char* option : {"--bin", "--png", "--gif", "--video"}) {
    SCOPED_TRACE(option);
    const std::vector<std::string> arguments = {"--trace", scratch / "t", option, "-"};
    std::string shown;
    const int status = terminal.Drain(Start(arguments, terminal.name, scratch / "stderr"), shown);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Contents(scratch / "stderr"), "korvex-record: " + std::string(option) +
                                                " - writes binary data, and standard output is a terminal: "
                                                "redirect it to a file or a pipe\n");
    EXPECT_EQ(shown, "") << "nothing reached the terminal";
    EXPECT_EQ(scratch.Names(), (std::set<std::string>{"stderr"})) << "no run: the trace never began";
  }
  // Text goes to a terminal as to anything else.
  std::string shown;
  const int status = terminal.Drain(Start({"--screen", "flash", "--trace", "-"}, terminal.name, scratch / "stderr"), shown);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Contents(scratch / "stderr");
  EXPECT_NE(shown.find("exit 0"), std::string::npos);
}

// Work of more than a second (a GIF of 41.5 virtual seconds) shows one
// updating line on a terminal's standard error and clears it at the end;
// --quiet, a file or a pipe get none.
TEST(RecorderProcess, ProgressLineOnATerminalAlone) {
  Scratch scratch;
  const PseudoTerminal terminal;
  ASSERT_FALSE(terminal.name.empty()) << "no pseudo-terminal";
  const std::vector<std::string> arguments = {"--key-at", "40000", "--gif", scratch / "g.gif"};
  std::string shown;
  int status = terminal.Drain(Start(arguments, scratch / "stdout", terminal.name), shown);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(shown.find(" of 41.5 s, frame "), std::string::npos) << shown;
  EXPECT_NE(shown.find("x real time, "), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line, redrawn in place";
  ASSERT_FALSE(shown.empty());
  const std::size_t lastLine = shown.rfind("\r", shown.size() - 2);
  ASSERT_NE(lastLine, std::string::npos);
  EXPECT_EQ(shown.substr(lastLine + 1, shown.size() - lastLine - 2).find_first_not_of(' '), std::string::npos)
      << "the last write blanks the line: " << shown.substr(lastLine);
  EXPECT_EQ(shown.back(), '\r');

  std::vector<std::string> quiet = arguments;
  quiet.push_back("--quiet");
  shown.clear();
  status = terminal.Drain(Start(quiet, scratch / "stdout", terminal.name), shown);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(shown, "") << "--quiet";

  const Finished toAFile = Record(scratch, arguments);
  EXPECT_EQ(toAFile.exitCode, 0);
  EXPECT_EQ(toAFile.err, "") << "standard error in a file";
}

// A run that would take hours of this machine's time: --key-at at its limit.
const std::vector<std::string> kEndless = {"--key-at", "1000000000"};

// The line is as wide as the terminal at each redraw, and a signal that
// ends the recorder blanks it as the end of a run does (Ctrl-C used to
// leave half a line above the prompt).
TEST(RecorderProcess, ProgressLineFollowsTheTerminalsWidthAndASignalClearsIt) {
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signalNumber);
    Scratch scratch;
    const PseudoTerminal terminal;
    ASSERT_FALSE(terminal.name.empty()) << "no pseudo-terminal";
    const auto resize = [&terminal](unsigned short columns) {
      const winsize size{25, columns, 0, 0};
      ASSERT_EQ(::ioctl(terminal.master, TIOCSWINSZ, &size), 0);
    };
    resize(50);
    std::vector<std::string> arguments = kEndless;
    arguments.insert(arguments.end(), {"--gif", scratch / "g.gif"});
    const pid_t pid = Start(arguments, scratch / "stdout", terminal.name);
    std::string shown;
    // Reads until `count` carriage returns more have come.
    const auto readLines = [&](std::size_t count) {
      const std::size_t wanted = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\r')) + count;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\r')) < wanted &&
             std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal.master, POLLIN, 0};
        ::poll(&ready, 1, 50);
        char buffer[4096];
        for (ssize_t got; (got = ::read(terminal.master, buffer, sizeof buffer)) > 0;) {
          shown.append(buffer, static_cast<std::size_t>(got));
        }
      }
    };
    readLines(2);
    const std::size_t wide = shown.size();
    resize(30);
    readLines(3);
    const std::size_t narrow = shown.size();
    ::kill(pid, signalNumber);
    const int status = terminal.Drain(pid, shown);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;

    // Each redraw is a carriage return and the line; the last the blank,
    // then a carriage return.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < shown.size();) {
      ASSERT_EQ(shown[at], '\r') << shown;
      const std::size_t next = std::min(shown.find('\r', at + 1), shown.size());
      lines.push_back(shown.substr(at + 1, next - at - 1));
      at = next;
    }
    ASSERT_GE(lines.size(), 6u) << shown;
    EXPECT_EQ(lines.back(), "") << "the cursor back at the start of the row";
    const std::string blank = lines[lines.size() - 2];
    EXPECT_EQ(blank.find_first_not_of(' '), std::string::npos) << "the last line blanked: '" << blank << "'";
    const std::string last = lines[lines.size() - 3];
    EXPECT_GE(blank.size(), last.find_last_not_of(' ') + 1) << "'" << last << "'";
    EXPECT_LE(blank.size(), 30u);
    std::size_t offset = 0;
    for (const std::string& line : lines) {
      const std::size_t width = offset < wide ? 50 : 30;
      const std::size_t words = line.find_last_not_of(' ') + 1;
      // Redrawn as the recorder found the terminal: the one after the
      // resize may still be the wide one's.
      if (offset < wide || offset >= narrow) {
        EXPECT_LT(words, width) << "'" << line << "'";
      }
      EXPECT_LE(line.size(), 50u) << "'" << line << "'";
      offset += line.size() + 1;
    }
    // 30 columns hold the time alone: "50.5 s of 1000001.5 s".
    EXPECT_NE(last.find(" s of 1000001.5 s"), std::string::npos) << last;
    EXPECT_EQ(last.find(", "), std::string::npos) << "whole words dropped: " << last;
    EXPECT_EQ(scratch.Names(), (std::set<std::string>{"stdout"})) << "the GIF's temporary file removed";
  }
}

struct Streamed {
  std::string first;  // at least the first 100 bytes
  long rssKb = -1;    // the recorder's resident memory after them all
};

// Runs the endless recording with `option` writing into a FIFO, reads
// `readBytes` of it, then ends the recorder.
void StreamThroughAFifo(const std::string& option, std::size_t readBytes, Streamed& streamed) {
  Scratch scratch;
  const std::string fifo = scratch / "fifo";
  ASSERT_TRUE(test::MakeFifo(fifo));
  std::vector<std::string> arguments = kEndless;
  arguments.insert(arguments.end(), {option, fifo});
  // Opened before the recorder starts, which then need not wait for it.
  auto reader = std::make_unique<test::FifoReader>(fifo);
  ASSERT_TRUE(reader->Opened());
  const pid_t pid = Start(arguments, scratch / "stdout", scratch / "stderr");
  std::size_t total = 0;
  // The GIF's first 64 KB write takes some 4 s under the sanitizers, longer
  // on a loaded machine: what is measured here is memory, not speed.
  constexpr int kQuietMs = 30000;
  const bool read = reader->Read(
      readBytes,
      [&](const char* data, std::size_t size) {
        if (streamed.first.size() < 100) streamed.first.append(data, size);
        total += size;
      },
      kQuietMs);
  EXPECT_TRUE(read && total >= readBytes) << option << " stopped or ended after " << total << " bytes";
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) streamed.rssKb = std::stol(line.substr(6));
  }
  ::kill(pid, SIGTERM);
  reader.reset();
  Wait(pid);
}

TEST(RecorderProcess, TraceStreamsToAFifoWithFlatMemory) {
  Streamed trace;
  StreamThroughAFifo("--trace", 64u << 20, trace);
  EXPECT_EQ(trace.first.rfind("109.850 ", 0), 0u) << trace.first.substr(0, 40);
  EXPECT_GT(trace.rssKb, 0);
  EXPECT_LT(trace.rssKb, 32 * 1024) << "kilobytes resident after 64 MB of trace";
}

// The GIF comes as the run goes, in the output file's 64 KB writes: kept in
// memory until the end, nothing of an endless run would come.
TEST(RecorderProcess, GifStreamsToAFifoWithFlatMemory) {
  Streamed gif;
  StreamThroughAFifo("--gif", 192u << 10, gif);
  EXPECT_EQ(gif.first.rfind("GIF89a", 0), 0u);
  EXPECT_GT(gif.rssKb, 0);
  EXPECT_LT(gif.rssKb, 32 * 1024) << "kilobytes resident after 192 KB of GIF";
}

// Every signal whose default action ends the process, those that dump core
// too (signal(7)).
TEST(RecorderProcess, SignalsRemoveUnfinishedFilesAndEndTheProcessBySignal) {
  for (const int signalNumber :
       {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF,
        SIGIO, SIGPWR, SIGSYS, SIGTRAP, SIGABRT, SIGSEGV, SIGBUS, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(signalNumber);
    Scratch scratch;
    ASSERT_EQ(::mkdir((scratch / "out").c_str(), 0755), 0);
    std::vector<std::string> arguments = kEndless;
    arguments.insert(arguments.end(),
                     {"--bin", scratch / "out/b", "--trace", scratch / "out/t", "--video", scratch / "out/v.mkv",
                      "--gif", scratch / "out/g.gif"});
    const pid_t pid = Start(arguments, scratch / "stdout", scratch / "stderr");
    // The temporary files made, and some of the trace written.
    const std::string out = scratch / "out";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::set<std::string> during;
    struct stat trace {};
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      during = Listing(out);
      trace.st_size = 0;
      for (const std::string& name : during) {
        if (name.rfind(".t.", 0) == 0) ::stat((out + "/" + name).c_str(), &trace);
      }
      if (trace.st_size >= 100000) break;
    }
    EXPECT_EQ(during.size(), 4u) << "the temporary files of --bin, --trace, --video and --gif";
    ASSERT_GE(trace.st_size, 100000);
    ::kill(pid, signalNumber);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(Listing(out), std::set<std::string>{});
  }
}

// A write that fails ends the run at once, whatever the run had left (this
// one would take hours), with the write's own reason in one line and no
// file left behind: past the file size limit (EFBIG), on a full device
// (/dev/full: ENOSPC, as a full disk), into a FIFO whose reader has gone
// (EPIPE). The video's muxer used to be told that every write had worked,
// so a failed one surfaced later as a failed seek ("Operation not
// permitted"), or not at all.
TEST(RecorderProcess, AFailedWriteEndsTheRunAtOnceWithItsReason) {
  const std::vector<std::pair<std::string, std::string>> streamed = {
      {"--trace", "t"}, {"--cast", "c.cast"}, {"--gif", "g.gif"}, {"--video", "v.mkv"}, {"--video", "v.webm"}};
  std::vector<std::pair<std::string, std::string>> files = streamed;
  files.emplace_back("--video", "v.mp4");
  constexpr int kSeconds = 15;  // the run would take hours

  for (const auto& [option, name] : files) {
    SCOPED_TRACE(option + " " + name + " past the file size limit");
    Scratch scratch;
    ASSERT_EQ(::mkdir((scratch / "out").c_str(), 0755), 0);
    std::vector<std::string> arguments = kEndless;
    arguments.insert(arguments.end(), {option, scratch / ("out/" + name)});
    const Finished run = Collect(scratch, Start(arguments, scratch / "stdout", scratch / "stderr", {16 * 1024}), kSeconds);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.err, "korvex-record: cannot write '" + scratch / ("out/" + name) + "': File too large\n");
    EXPECT_EQ(Listing(scratch / "out"), std::set<std::string>{});
  }
  for (const auto& [option, name] : streamed) {
    SCOPED_TRACE(option + " " + name + " to /dev/full");
    Scratch scratch;
    std::vector<std::string> arguments = kEndless;
    arguments.insert(arguments.end(), {option, "/dev/full"});
    if (name.find('.') != std::string::npos) {
      // The container goes by the name: a link to the device names it.
      ASSERT_EQ(::symlink("/dev/full", (scratch / name).c_str()), 0);
      arguments.back() = scratch / name;
    }
    const Finished run = Collect(scratch, Start(arguments, scratch / "stdout", scratch / "stderr"), kSeconds);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.err, "korvex-record: cannot write '" + arguments.back() + "': No space left on device\n");
  }
  for (const auto& [option, name] : streamed) {
    SCOPED_TRACE(option + " " + name + " into a FIFO whose reader quits");
    Scratch scratch;
    const std::string fifo = scratch / name;
    ASSERT_TRUE(test::MakeFifo(fifo));
    auto reader = std::make_unique<test::FifoReader>(fifo);
    ASSERT_TRUE(reader->Opened());
    std::vector<std::string> arguments = kEndless;
    arguments.insert(arguments.end(), {option, fifo});
    const pid_t pid = Start(arguments, scratch / "stdout", scratch / "stderr", {RLIM_INFINITY, true});
    EXPECT_TRUE(reader->Read(1000, [](const char*, std::size_t) {}));
    reader.reset();
    const Finished run = Collect(scratch, pid, kSeconds);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.err, "korvex-record: cannot write '" + fifo + "': Broken pipe\n");
  }
}

// All the outputs of a run go in place together or not at all: when the
// last of them cannot be written (the disk fills up, the file size limit is
// reached), the earlier ones' old files stay as they were, and no
// temporary file is left. The PNG of this run is 4307 bytes, the screen
// 4000: a limit of 4100 bytes lets the screen be written and not the PNG,
// and so does a file system of three 4 KB pages that holds the two old
// files (a tmpfs, which only root may mount).
TEST(RecorderProcess, AFailedOutputReplacesNoEarlierOne) {
  struct Case {
    const char* how;
    rlim_t fileBytes;
    const char* reason;
  };
  for (const Case& c : {Case{"past the file size limit", 4100, "File too large"},
                        Case{"on a full tmpfs", RLIM_INFINITY, "No space left on device"}}) {
    SCOPED_TRACE(c.how);
    Scratch scratch;
    const std::string disk = scratch / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    struct Unmount {
      std::string folder;  // empty: nothing mounted
      ~Unmount() {
        if (!folder.empty()) ::umount2(folder.c_str(), MNT_DETACH);
      }
    } mounted;
    if (c.fileBytes == RLIM_INFINITY) {
      if (::geteuid() != 0) {
        std::printf("skipped: mounting a tmpfs needs root\n");
        continue;
      }
      if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=12k,mode=0755") != 0) {
        std::printf("skipped: a tmpfs cannot be mounted here: %s\n", std::strerror(errno));
        continue;
      }
      mounted.folder = disk;
    }
    std::ofstream(disk + "/x.bin") << "the older screen";
    std::ofstream(disk + "/y.png") << "the older picture";
    const Finished run = Collect(scratch, Start({"--passes", "1", "--bin", disk + "/x.bin", "--png", disk + "/y.png"},
                                                scratch / "stdout", scratch / "stderr", {c.fileBytes}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "korvex-record: cannot write '" + disk + "/y.png': " + c.reason + "\n");
    EXPECT_EQ(Contents(disk + "/x.bin"), "the older screen");
    EXPECT_EQ(Contents(disk + "/y.png"), "the older picture");
    EXPECT_EQ(Listing(disk), (std::set<std::string>{"x.bin", "y.png"}));
  }
}

// The binary screen is written after the run, so the run goes to its end;
// the write past the limit is still said as it is, and leaves nothing.
TEST(RecorderProcess, ABinaryScreenPastTheFileSizeLimitLeavesNothing) {
  Scratch scratch;
  ASSERT_EQ(::mkdir((scratch / "out").c_str(), 0755), 0);
  const Finished run = Collect(scratch, Start({"--passes", "1", "--bin", scratch / "out/b"}, scratch / "stdout",
                                              scratch / "stderr", {1024}));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.err, "korvex-record: cannot write '" + scratch / "out/b" + "': File too large\n");
  EXPECT_EQ(Listing(scratch / "out"), std::set<std::string>{});
}

}  // namespace
