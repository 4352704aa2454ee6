// One headless DOSBox session in a scratch folder of its own, mounted as
// drive C: with KORVEX.COM and the helper programs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dos_test {

struct DosBoxSession {
  std::string machine = "vgaonly";
  std::string cycles = "fixed 20000";  // as DOSBox's cycles= takes it
  std::string core = "normal";
  std::vector<std::string> commands; // batch lines run on drive C:
};

// More files for drive C:, by name.
using DosFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

struct DosBoxOutcome {
  bool ran = false;       // DOSBox started, ran the batch to its end and exited
  std::string folder;     // the scratch folder: the files the batch wrote
  std::string log;        // what DOSBox wrote, for failure messages
};

// Batch lines that run `program` and keep its exit code, as `if errorlevel`
// sees it, in the file RC.TXT: 0, 1, 255, or "other".
std::vector<std::string> RunKeepingExitCode(const std::string& program);
// The exit code kept by RunKeepingExitCode, or -1 when there is none.
int KeptExitCode(const DosBoxOutcome& outcome);

// `name` names the scratch folder: one per test, so that runs can go in
// parallel.
DosBoxOutcome RunDosBox(const std::string& name, const DosBoxSession& session, const DosFiles& files = {});

std::string ReadFile(const std::string& path);

}  // namespace dos_test
