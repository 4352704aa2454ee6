#include "frontends/terminal/bench_log.h"

#include <sys/resource.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "host/output/output_file.h"

namespace terminal {

namespace {
constexpr const char* kKindNames[] = {"repaint", "level", "cells", "leave"};

std::int64_t TimevalUs(const timeval& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec; }
}  // namespace

BenchLog::BenchLog() { entries_.reserve(32768); }

void BenchLog::WaitEnded(std::int64_t calledUs, std::int64_t deadlineUs, std::int64_t endedUs) {
  entries_.push_back(Entry{'w', WriteKind::kCells, calledUs, deadlineUs, endedUs, 0});
}

void BenchLog::Write(std::int64_t startUs, std::int64_t writeUs, std::int64_t endUs, std::size_t bytes,
                     WriteKind kind) {
  entries_.push_back(Entry{'o', kind, startUs, writeUs, endUs, static_cast<std::int64_t>(bytes)});
}

bool BenchLog::Save(output::OutputFile& file, std::int64_t wallUs, std::string& error) const {
  file.Write(std::string(
      "# wait CALLED_US DEADLINE_US ENDED_US | write KIND START_US WRITE_US END_US BYTES | end WALL_US USER_US SYS_US\n"));
  char line[160];
  for (const Entry& entry : entries_) {
    const int length =
        entry.type == 'w'
            ? std::snprintf(line, sizeof line, "wait %" PRId64 " %" PRId64 " %" PRId64 "\n", entry.a, entry.b, entry.c)
            : std::snprintf(line, sizeof line, "write %s %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                            kKindNames[static_cast<int>(entry.kind)], entry.a, entry.b, entry.c, entry.d);
    file.Write(line, static_cast<std::size_t>(length));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const int length = std::snprintf(line, sizeof line, "end %" PRId64 " %" PRId64 " %" PRId64 "\n", wallUs,
                                   TimevalUs(usage.ru_utime), TimevalUs(usage.ru_stime));
  file.Write(line, static_cast<std::size_t>(length));
  return file.Commit(error);
}

}  // namespace terminal
