#include "frontends/terminal/bench_log.h"

#include <sys/resource.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace terminal {

namespace {
constexpr const char* kKindNames[] = {"repaint", "level", "cells", "leave"};

std::int64_t TimevalUs(const timeval& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec; }
}  // namespace

BenchLog::BenchLog() { entries_.reserve(32768); }

void BenchLog::Wait(std::int64_t calledUs, std::int64_t deadlineUs, std::int64_t endedUs) {
  entries_.push_back(Entry{'w', WriteKind::kCells, calledUs, deadlineUs, endedUs, 0});
}

void BenchLog::Write(std::int64_t startUs, std::int64_t writeUs, std::int64_t endUs, std::size_t bytes,
                     WriteKind kind) {
  entries_.push_back(Entry{'o', kind, startUs, writeUs, endUs, static_cast<std::int64_t>(bytes)});
}

bool BenchLog::Save(const std::string& path, std::int64_t wallUs, std::string& error) const {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::fputs("# wait CALLED_US DEADLINE_US ENDED_US | write KIND START_US WRITE_US END_US BYTES | end WALL_US USER_US SYS_US\n",
             file);
  for (const Entry& entry : entries_) {
    if (entry.type == 'w') {
      std::fprintf(file, "wait %" PRId64 " %" PRId64 " %" PRId64 "\n", entry.a, entry.b, entry.c);
    } else {
      std::fprintf(file, "write %s %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                   kKindNames[static_cast<int>(entry.kind)], entry.a, entry.b, entry.c, entry.d);
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(file, "end %" PRId64 " %" PRId64 " %" PRId64 "\n", wallUs, TimevalUs(usage.ru_utime),
               TimevalUs(usage.ru_stime));
  const bool ok = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace terminal
