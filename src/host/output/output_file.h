// Where a program's output files go. A regular file (or a new one) appears
// whole or not at all: the bytes go to a temporary file beside it, which is
// synced and renamed into place on Commit and removed otherwise. Anything
// else that can be written (a FIFO, a terminal, a device node) is written
// directly as the bytes come, and "-" is standard output. A symbolic link is
// followed: its target is what gets written. A regular file that can be
// written in a folder that cannot is written in place, as the shell's `>`
// writes it. A name in /proc/self/fd whose target has no path (a pipe, a
// socket) is opened by that name. A directory, or a path that cannot be
// written, is refused by Check, before anything is opened or any work is
// done.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/output/temporary_files.h"  // RemoveTemporaryFiles, ...OnSignals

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

  // Checks the path and what it names without opening anything (opening a
  // FIFO waits for its reader); false with the reason in `error` (one line
  // naming the path).
  bool Check(const std::string& path, std::string& error);
  // Whether two checked outputs are one file, whatever their names: standard
  // output included, links of every kind followed.
  bool SameFileAs(const OutputFile& other) const;
  // Opens where the checked path's bytes will go.
  bool Open(std::string& error);
  // Check and Open together.
  bool Open(const std::string& path, std::string& error) { return Check(path, error) && Open(error); }
  bool IsOpen() const { return fd_ >= 0; }

  // Buffered; the first failure is kept and reported by Commit.
  using ByteSink::Write;
  void Write(const char* data, std::size_t size) override;
  // The first failed write's errno (it shows once the buffer it was in has
  // been written out), or 0.
  int WriteErrno() const { return firstErrno_; }

  // Going back over what was written, for formats that fill in sizes and
  // indexes after their data (MP4, Matroska): a regular file's bytes can be,
  // not a pipe's or a device's. Known once checked.
  bool CanSeek() const { return kind_ == Kind::kTemporary || kind_ == Kind::kInPlace; }
  // lseek's meaning (SEEK_SET, SEEK_CUR, SEEK_END), after writing out the
  // buffer: the new position, or -1.
  std::int64_t Seek(std::int64_t offset, int whence);
  // Up to `size` bytes from `offset` of what was written, without moving the
  // write position: the count (0 at the end), or -1.
  std::int64_t ReadAt(std::int64_t offset, char* data, std::size_t size);

  // Writes out what is buffered and puts the file in place: Complete, then
  // PutInPlace.
  bool Commit(std::string& error);
  // The two halves, for outputs that go in place together or not at all:
  // every one completed before any is put in place. Complete writes out the
  // buffer and syncs and closes the file (a failure removes its temporary
  // file, with the reason in `error`); PutInPlace renames a completed
  // temporary file over the old one. An output completed but never put in
  // place leaves nothing behind either.
  bool Complete(std::string& error);
  bool PutInPlace(std::string& error);

 private:
  bool Flush();
  void Abandon();
  void RemoveTemporary();
  // Check for a name the kernel opens though the path its link gives names
  // nothing (a process's file descriptor in /proc).
  bool CheckOpenedByName(const std::string& path, const struct stat& status, std::string& error);

  enum class Kind { kStandardOutput, kDirect, kInPlace, kTemporary };

  std::string path_;           // as the user gave it, for messages
  std::string targetPath_;     // the links' target: what is opened or replaced
  std::string temporaryPath_;  // empty when written directly, or once put in place or removed
  Kind kind_ = Kind::kTemporary;
  // What the path names: the file's device and inode, or for a file still to
  // be made its folder's and its name.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string newName_;
  int fd_ = -1;
  int slot_ = -1;  // in the table of temporary files removed on signals
  int firstErrno_ = 0;
  std::string buffer_;
};

// How a message names an output: "standard output" for "-", else the name
// in quotes with its control characters escaped (\n, \x1b), as a bad option
// value is, so that the message stays one line and writes nothing to the
// terminal but text.
std::string ShownName(const std::string& path);

}  // namespace output
