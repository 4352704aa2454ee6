/*
 * Runs QEMU or Bochs as a child process and drives it through a text console: a command goes out,
 * and the reply is read until the console's prompt returns. Both emulators sit behind BootedPc, so
 * the cursor and screen helpers need just Memory(). The constructors start the process and consume
 * the first prompt, because a later command takes the next prompt it sees as its own answer.
 * Failures mostly show as empty data or a cursor of -1, not as exceptions. The destructors close
 * the console and kill the emulator's process group.
 */
#include "pc/dos/booted_pc.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace dos_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Also the default limit of ReadUntil, so a monitor command that gets no prompt holds the test for
// up to 20 seconds.
constexpr auto kStartTimeout = std::chrono::seconds(20);

// Starts `arguments` with standard error (and, when `out` is null, standard
// output) into `log`; with pipes, its standard input and output are theirs.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log, int* in = nullptr, int* out = nullptr) {
  signal(SIGPIPE, SIG_IGN);
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  if (in != nullptr && (pipe(toChild) != 0 || pipe(fromChild) != 0)) return -1;
  const pid_t child = fork();
  if (child == 0) {
    // The child leads a new group whose id is its own pid; Stop relies on this when it signals
    // -child.
    setpgid(0, 0);
    FILE* errors = std::freopen(log.c_str(), "w", stderr);
    if (errors == nullptr) _exit(127);
    if (in != nullptr) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
    } else {
      // Standard error is the log by now, so standard output joins it there.
      dup2(2, 1);
    }
    // The pointers borrow the strings in `arguments`, which outlive the exec call; execvp needs
    // the null pointer as the end mark.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
    // from the test process.
    _exit(127);
  }
  if (in != nullptr) {
    // The parent drops the child's ends. If it kept the write end of fromChild, reading would
    // never see end of file after the emulator exits.
    close(toChild[0]);
    close(fromChild[1]);
    *in = toChild[1];
    *out = fromChild[0];
  }
  return child;
}

// The child and whatever it started (Debian's bochs is a script that runs
// bochs-bin), its process group.
void Stop(pid_t child) {
  // Without this, a failed fork's -1 would become a signal to process 1, and 0 would signal the
  // test's own group.
  if (child <= 0) return;
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A file that is missing or can't be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An emulator that has gone ends the write, not the test (SIGPIPE is
// ignored from the first emulator on).
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from `done`.
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads `fd` until what came ends in `end` (a regular expression) or
// `timeout` passes; `found` says which.
std::string ReadUntil(int fd, const std::regex& end, Clock::duration timeout = kStartTimeout,
                      bool* found = nullptr) {
  std::string text;
  const auto deadline = Clock::now() + timeout;
  char buffer[65536];
  if (found != nullptr) *found = false;
  while (Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // At least 1 ms: a deadline that passes just after the loop's check could give a negative
    // number, which makes poll wait without limit. Timeouts and interrupted polls return to the
    // loop's check.
    if (poll(&ready, 1, static_cast<int>(std::max<long long>(leftMs, 1))) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Searches all the text so far, so a prompt split over two reads is still found.
    if (std::regex_search(text, end)) {
      if (found != nullptr) *found = true;
      break;
    }
  }
  return text;
}

class Qemu : public BootedPc {
 public:
  Qemu(const std::string& disk, const std::string& folder) : folder_(folder) {
    // A socket's path has room for 107 bytes: the monitor's goes in a
    // folder of its own under /tmp.
    char socketFolder[] = "/tmp/korvex-qemu-XXXXXX";
    if (mkdtemp(socketFolder) != nullptr) socketFolder_ = socketFolder;
    const std::string socketPath = socketFolder_ + "/monitor";
    std::vector<std::string> arguments = {KORVEX_QEMU_PATH, "-display", "none", "-nic", "none", "-monitor",
                                          "unix:" + socketPath + ",server,nowait"};
    // The comparison is case-sensitive: a name ending in .iso is attached as a floppy.
    if (fs::path(disk).extension() == ".ISO") {
      arguments.insert(arguments.end(), {"-drive", "file=" + disk + ",format=raw,if=ide,media=cdrom,readonly=on",
                                         "-boot", "d"});
    } else {
      // Read-only, so that tests in parallel may boot the same disk.
      arguments.insert(arguments.end(), {"-drive", "file=" + disk + ",format=raw,if=floppy,readonly=on", "-boot", "a"});
    }
    pid_ = Spawn(arguments, folder + "/qemu.log");
    const auto deadline = Clock::now() + kStartTimeout;
    // QEMU creates its socket some time after the fork, so early connects fail. Every 20 ms a
    // fresh socket tries again; if none connects, monitor_ stays -1 and Command does nothing.
    while (Clock::now() < deadline) {
      monitor_ = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
      if (connect(monitor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
      close(monitor_);
      monitor_ = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (monitor_ >= 0) ReadUntil(monitor_, kPrompt);
  }
  ~Qemu() override {
    if (monitor_ >= 0) close(monitor_);
    Stop(pid_);
    if (!socketFolder_.empty()) fs::remove_all(socketFolder_);
  }

  std::vector<std::uint8_t> Memory(std::uint32_t address, std::size_t bytes) override {
    const std::string file = folder_ + "/memory.bin";
    // With the old dump gone, a command that fails yields an empty result and not the previous
    // call's bytes.
    fs::remove(file);
    // Command returns at the next prompt, by which time QEMU has written the file.
    Command("pmemsave " + std::to_string(address) + " " + std::to_string(bytes) + " \"" + file + "\"");
    return ReadBytes(file);
  }
  void TypeKey() override { Command("sendkey x"); }
  // QEMU's keyboard sends Ctrl+Pause as a PC's Break key does: E0 46 E0 C6.
  void CtrlBreak() override { Command("sendkey ctrl-pause"); }

 private:
  inline static const std::regex kPrompt{"\\(qemu\\) $"};

  void Command(const std::string& line) {
    if (monitor_ < 0 || !WriteAll(monitor_, line + "\n")) return;
    ReadUntil(monitor_, kPrompt);
  }

  std::string folder_;
  std::string socketFolder_;
  pid_t pid_ = -1;
  int monitor_ = -1;
};

class Bochs : public BootedPc {
 public:
  Bochs(const std::string& floppy, const std::string& folder) {
    const std::string config = folder + "/bochsrc";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Bochs reads it.
    std::ofstream(config) << "megs: 32\n"
                             "romimage: file=/usr/share/bochs/BIOS-bochs-latest\n"
                             "vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest\n"
                             "floppya: 1_44=" << floppy << ", status=inserted, write_protected=1\n"
                             "boot: floppy\n"
                             "display_library: x\n"
                             "clock: sync=realtime, time0=local\n"
                             "speaker: enabled=0\n"
                             "log: " << folder << "/bochs.log\n";
    pid_ = Spawn({KORVEX_BOCHS_PATH, "-q", "-f", config}, folder + "/bochs.err", &in_, &out_);
    // The debugger stops at its prompt before the PC runs; "c" sets it going.
    ReadUntil(out_, kPrompt);
    WriteAll(in_, "c\n");
  }
  ~Bochs() override {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    Stop(pid_);
  }

  // The debugger's xp, with the emulation stopped meanwhile. A SIGINT that
  // comes while the debugger is still starting the emulation again is lost:
  // it is sent again until the prompt comes.
  std::vector<std::uint8_t> Memory(std::uint32_t address, std::size_t bytes) override {
    bool stopped = false;
    // 100 tries of 200 ms give the debugger about 20 seconds to stop.
    for (int tries = 0; tries < 100 && !stopped; ++tries) {
      kill(pid_, SIGINT);
      ReadUntil(out_, kPrompt, std::chrono::milliseconds(200), &stopped);
    }
    if (!stopped) return {};
    // For the screen this sends "xp /4000bx 753664", 753664 being 0xB8000.
    WriteAll(in_, "xp /" + std::to_string(bytes) + "bx " + std::to_string(address) + "\n");
    const std::string text = ReadUntil(out_, kPrompt);
    WriteAll(in_, "c\n");
    std::vector<std::uint8_t> memory;
    // The tab keeps the address at the start of a line from being read as data.
    static const std::regex kByte("\t0x([0-9a-f]{2})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kByte); it != std::sregex_iterator(); ++it) {
      memory.push_back(static_cast<std::uint8_t>(std::stoi((*it)[1].str(), nullptr, 16)));
    }
    return memory;
  }
  void TypeKey() override { Type("x"); }
  void CtrlBreak() override { Type("ctrl+Pause"); }

 private:
  inline static const std::regex kPrompt{"<bochs:[0-9]+> $"};

  // SDL-less X windows take real key events only: the window gets the focus
  // and the key goes through the XTEST extension.
  static void Type(const std::string& keys) {
    // The steps are chained, so a window that isn't found makes the command fail and the message
    // below appear; the test itself goes on.
    const std::string command = "win=$(xdotool search --name Bochs | tail -n 1) && [ -n \"$win\" ] && "
                                "xdotool windowfocus \"$win\" && sleep 0.2 && xdotool key " + keys + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool did not type %s\n", keys.c_str());
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

}  // namespace

std::pair<int, int> BootedPc::Cursor() {
  const std::vector<std::uint8_t> record = Memory(0x450, 2);
  // A failed read gives {-1, -1}, which no real cursor has. Bytes 0 and 11 give column 0, row 11.
  if (record.size() != 2) return {-1, -1};
  return {record[0], record[1]};
}

std::vector<std::uint8_t> BootedPc::ScreenOnceStill(int stillMs, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::uint8_t> screen = Screen();
  // Stillness counts from the end of the last read that differed. With stillMs 500, a change seen
  // at 300 ms means no return before 800 ms, unless the timeout comes first. Failed reads are
  // equal empty screens and so count as still.
  auto since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<std::uint8_t> now = Screen();
    if (now != screen) {
      screen = std::move(now);
      since = Clock::now();
    } else if (Clock::now() - since >= std::chrono::milliseconds(stillMs)) {
      break;
    }
  }
  return screen;
}

std::unique_ptr<BootedPc> StartQemu(const std::string& disk, const std::string& folder) {
  return std::make_unique<Qemu>(disk, folder);
}

std::unique_ptr<BootedPc> StartBochs(const std::string& floppy, const std::string& folder) {
  return std::make_unique<Bochs>(floppy, folder);
}

std::string ScreenText(const std::vector<std::uint8_t>& screen) {
  std::string text;
  // Even bytes are characters, odd ones attributes and skipped. 4000 bytes make 2000 cells, with a
  // line break after cells 79, 159 and so on; a full block, 0xDB, shows as a dot.
  for (std::size_t cell = 0; cell * 2 < screen.size(); ++cell) {
    const std::uint8_t c = screen[cell * 2];
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    if (cell % 80 == 79) text += '\n';
  }
  return text;
}

}  // namespace dos_test
