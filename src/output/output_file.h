// Where a program's output files go. A regular file (or a new one) appears
// whole or not at all: the bytes go to a temporary file beside it, which is
// synced and renamed into place on Commit and removed otherwise. Anything
// else that can be written (a FIFO, a terminal, a device node) is written
// directly as the bytes come, and "-" is standard output. A symbolic link is
// followed: its target is what gets written. A directory, or a path that
// cannot be written, is refused by Open, before any work is done.
#pragma once

#include <cstddef>
#include <string>

namespace output {

// Something bytes are written to, in order.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
};

class OutputFile final : public ByteSink {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override;  // an output never committed leaves nothing behind

  // Checks the path and opens where its bytes will go; false with the reason
  // in `error` (one line naming the path).
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }

  // Buffered; the first failure is kept and reported by Commit.
  using ByteSink::Write;
  void Write(const char* data, std::size_t size) override;

  // Writes out what is buffered and puts the file in place.
  bool Commit(std::string& error);

  // The file that will be written (the link's target for a link; "-" for
  // standard output), for telling two outputs apart before opening them.
  // Empty with the reason in `error` when the path cannot be resolved.
  static std::string TargetOf(const std::string& path, std::string& error);

 private:
  bool Flush();
  void Abandon();

  std::string path_;           // as the user gave it, for messages
  std::string targetPath_;     // what the rename replaces
  std::string temporaryPath_;  // empty when written directly
  int fd_ = -1;
  int slot_ = -1;  // in the table of temporary files removed on signals
  int firstErrno_ = 0;
  std::string buffer_;
};

// SIGINT, SIGTERM and SIGHUP remove every temporary file of an OutputFile
// still open, then end the process by the same signal as before.
void RemoveTemporaryFilesOnSignals();

}  // namespace output
