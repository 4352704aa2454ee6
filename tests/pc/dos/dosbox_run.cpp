/*
 * Runs one DOSBox session as a child process and gathers what it leaves behind. RunDosBox fills a
 * folder with the programs, the caller's files and a generated configuration whose autoexec
 * section runs the session's commands, then polls the child and takes the screenshots in order.
 * Both sides share that folder, which DOSBox mounts as C:. Files appearing there start the
 * screenshot delays, mark the batch's end and carry exit codes back to KeptExitCode.
 */
#include "pc/dos/dosbox_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace dos_test {

namespace fs = std::filesystem;

namespace {

constexpr auto kSessionTimeout = std::chrono::seconds(40);
// Written by the last autoexec line before `exit`, so it tells a finished batch from a DOSBox that
// stopped early.
constexpr const char* kDoneMarker = "DONE.TXT";

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

constexpr const char* kCaptures = "captures";
constexpr auto kScreenshotTimeout = std::chrono::seconds(5);

// The display and capture settings go in only when there are screenshots; otherwise RunDosBox
// gives the child SDL's dummy video driver.
std::string Config(const DosBoxSession& session, const fs::path& folder) {
  std::ostringstream config;
  const bool onScreen = !session.screenshots.empty();
  config << "[sdl]\nfullscreen=false\n" << (onScreen ? "output=surface\n" : "")
         << "[dosbox]\nmachine=" << session.machine << "\nmemsize=4\n"
         << (onScreen ? "captures=" + (folder / kCaptures).string() + "\n" : "")
         << (onScreen ? "[render]\nframeskip=0\nscaler=none\naspect=false\n" : "")
         << "[cpu]\ncore=" << session.core << "\ncputype=auto\ncycles=" << session.cycles << "\n"
         << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n"
         << "[autoexec]\nmount c \"" << folder.string() << "\"\nc:\n@echo off\n";
  for (const std::string& line : session.commands) config << line << "\n";
  config << "echo done >" << kDoneMarker << "\nexit\n";
  return config.str();
}

// xdotool against the one DOSBox window on the display: SDL 1.2 takes only
// real key events, so the window gets the focus and the keys go through
// the XTEST extension.
bool TypeIntoDosBox(const std::string& keys) {
  // The pipeline's status is tail's, which succeeds even with no window found, hence the separate
  // test that `win` is not empty.
  const std::string command = "win=$(xdotool search --name DOSBox | tail -n 1) && [ -n \"$win\" ] && "
                              "xdotool windowfocus \"$win\" && sleep 0.2 && xdotool key " + keys + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A missing folder counts as empty, since directory_iterator would throw on it.
std::vector<fs::path> Captures(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  return files;
}

// Takes one screenshot: the new PNG in the captures folder, once DOSBox
// has finished writing it (its size stays the same between two looks).
std::string TakeScreenshot(const fs::path& captures, std::size_t number) {
  // Counted before the key is sent: a new picture is recognised by the count growing.
  const std::size_t before = Captures(captures).size();
  if (!TypeIntoDosBox("ctrl+F5")) return "";
  const auto deadline = std::chrono::steady_clock::now() + kScreenshotTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<fs::path> files = Captures(captures);
    if (files.size() <= before) continue;
    for (const fs::path& file : files) {
      std::error_code error;
      const auto size = fs::file_size(file, error);
      if (error || size == 0) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // On an error file_size returns the largest value, which differs from `size` too, so the
      // file is looked at again in a later round.
      if (fs::file_size(file, error) != size) continue;
      // Moved out of the captures folder under its number, SHOT0.PNG for the first, so it is not
      // counted when the next one is awaited.
      const fs::path taken = file.parent_path().parent_path() / ("SHOT" + std::to_string(number) + ".PNG");
      fs::rename(file, taken, error);
      if (!error) return taken.string();
    }
  }
  return "";
}

}  // namespace

std::vector<std::string> RunKeepingExitCode(const std::string& program, const std::string& run) {
  // One file per outcome would not do: DOS opens a line's redirection even
  // when its `if` is false.
  const std::string file = " >RC" + run + ".TXT";
  // `if errorlevel N` holds for N and above, so the tests run from the highest down. Code 1 fails
  // the first two and jumps to rc1; code 3 stops at the second and writes "other"; code 0 falls
  // through. The `run` suffix keeps labels and files apart when one batch holds several runs.
  return {program,
          "if errorlevel 255 goto rc255" + run,
          "if errorlevel 2 goto rcother" + run,
          "if errorlevel 1 goto rc1" + run,
          "echo 0" + file,
          "goto rcdone" + run,
          ":rc1" + run,
          "echo 1" + file,
          "goto rcdone" + run,
          ":rc255" + run,
          "echo 255" + file,
          "goto rcdone" + run,
          ":rcother" + run,
          "echo other" + file,
          ":rcdone" + run};
}

int KeptExitCode(const DosBoxOutcome& outcome, const std::string& run) {
  std::istringstream text(ReadFile(outcome.folder + "/RC" + run + ".TXT"));
  // Stays -1 when the file is missing or empty.
  int code = -1;
  text >> code;
  return code;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

DosBoxOutcome RunDosBox(const std::string& name, const DosBoxSession& session, const DosFiles& files) {
  DosBoxOutcome outcome(name);
  const fs::path folder = outcome.folder;
  fs::create_directories(folder / kCaptures);
  for (const char* program : {KORVEX_COM_PATH, KORVEX_COM_286_PATH}) {
    // copy_file throws if the target exists, so the folder must not hold these programs
    // beforehand.
    fs::copy_file(program, folder / fs::path(program).filename());
  }
  for (const auto& entry : fs::directory_iterator(KORVEX_DOS_HELPER_DIR)) {
    if (entry.path().extension() == ".COM") fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  // Written after the copies, so a caller's file of the same name replaces a program.
  for (const auto& [fileName, bytes] : files) {
    WriteFile(folder / fileName, std::string(bytes.begin(), bytes.end()));
  }
  const fs::path config = folder / "dosbox.conf";
  WriteFile(config, Config(session, folder));
  const fs::path log = folder / "dosbox.log";

  const pid_t child = fork();
  if (child == 0) {
    const std::string home = (folder / "home").string();
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    if (session.screenshots.empty()) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FILE* out = freopen(log.c_str(), "w", stdout);
    if (out == nullptr || dup2(fileno(stdout), 2) < 0) _exit(127);
    execl(KORVEX_DOSBOX_PATH, "dosbox", "-conf", config.c_str(), "-exit", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers inherited from
    // the test process.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kSessionTimeout;
  int status = 0;
  bool exited = false;
  std::size_t next = 0;  // the screenshot to take next
  // When the current shot's file was first seen. It is reset after each shot, so two shots naming
  // the same file have their delays added: with 3000 and 5000 ms, the second comes about 5 s after
  // the first is done.
  std::optional<std::chrono::steady_clock::time_point> fileSeen;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      break;
    }
    if (next < session.screenshots.size()) {
      const Screenshot& shot = session.screenshots[next];
      if (!fileSeen && fs::exists(folder / shot.afterFile)) fileSeen = std::chrono::steady_clock::now();
      if (fileSeen && std::chrono::steady_clock::now() >= *fileSeen + std::chrono::milliseconds(shot.delayMs)) {
        // A failed shot is stored as an empty path, keeping the indices in step with the session's
        // list.
        outcome.screenshots.push_back(TakeScreenshot(folder / kCaptures, next));
        if (!shot.thenKey.empty()) TypeIntoDosBox(shot.thenKey);
        fileSeen.reset();
        ++next;
        if (next == session.screenshots.size() && session.endsWithTheScreenshots) break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!exited) {
    // Also the normal end of a session that stops after its last screenshot. The blocking waitpid
    // reaps the child before its log is read.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  outcome.log = ReadFile(log.string());
  // A session ending with its screenshots is judged by them alone: all taken, none empty. Any
  // other must exit by itself, leave the marker and have attempted every shot; an empty path is
  // then for the caller to check.
  outcome.ran = session.endsWithTheScreenshots
                    ? next == session.screenshots.size() &&
                          std::none_of(outcome.screenshots.begin(), outcome.screenshots.end(),
                                       [](const std::string& shot) { return shot.empty(); })
                    : exited && fs::exists(folder / kDoneMarker) && next == session.screenshots.size();
  return outcome;
}

}  // namespace dos_test
