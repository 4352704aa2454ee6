#include "host/output/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/cli/command_line.h"
#include "host/output/output_path.h"
#include "host/output/temporary_files.h"

namespace output {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

std::string Describe(const std::string& path, int error) {
  return "cannot write " + ShownName(path) + ": " + std::strerror(error);
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  RemoveTemporary();
}

void OutputFile::RemoveTemporary() {
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  ForgetTemporary(slot_);
  slot_ = -1;
}

bool OutputFile::Check(const std::string& path, std::string& error) {
  path_ = path;
  struct stat status {};
  if (path == "-") {
    kind_ = Kind::kStandardOutput;
    if (::fstat(STDOUT_FILENO, &status) != 0) {
      error = "cannot write standard output: " + std::string(std::strerror(errno));
      return false;
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return true;
  }
  if (const int failure = Resolve(path, targetPath_); failure != 0) {
    error = Describe(path, failure);
    return false;
  }
  const bool exists = ::stat(targetPath_.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) {
    error = Describe(path, errno);
    return false;
  }
  // A link whose target is no path (/proc/self/fd/1 to a pipe or a socket,
  // "pipe:[1234]"), which the kernel follows all the same: the name itself
  // is opened.
  if (!exists && targetPath_ != path && ::stat(path.c_str(), &status) == 0) return CheckOpenedByName(path, status, error);
  if (exists && S_ISDIR(status.st_mode)) {
    error = Describe(path, EISDIR);
    return false;
  }
  if (exists) {
    device_ = status.st_dev;
    inode_ = status.st_ino;
    // A read-only file stays, as '>' would leave it.
    if (::access(targetPath_.c_str(), W_OK) != 0) {
      error = Describe(path, errno);
      return false;
    }
  }
  const std::string folder = DirectoryOf(targetPath_).empty() ? "." : DirectoryOf(targetPath_);
  if (exists && !S_ISREG(status.st_mode)) {
    kind_ = Kind::kDirect;  // a FIFO, a terminal, a device: its reader sees the bytes as they come
    return true;
  }
  if (!exists) {
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0) {
      error = Describe(path, errno);
      return false;
    }
    device_ = folderStatus.st_dev;
    inode_ = folderStatus.st_ino;
    newName_ = BaseOf(targetPath_);
  }
  if (::access(folder.c_str(), W_OK | X_OK) == 0) {
    kind_ = Kind::kTemporary;
    return true;
  }
  if (!exists) {
    error = Describe(path, errno);
    return false;
  }
  // No file can be made beside it, but the file itself can be written.
  kind_ = Kind::kInPlace;
  return true;
}

bool OutputFile::CheckOpenedByName(const std::string& path, const struct stat& status, std::string& error) {
  if (S_ISDIR(status.st_mode)) {
    error = Describe(path, EISDIR);
    return false;
  }
  if (::access(path.c_str(), W_OK) != 0) {
    error = Describe(path, errno);
    return false;
  }
  targetPath_ = path;
  device_ = status.st_dev;
  inode_ = status.st_ino;
  // A regular file with no path of its own (deleted, say) can only be
  // written where it is.
  kind_ = S_ISREG(status.st_mode) ? Kind::kInPlace : Kind::kDirect;
  return true;
}

bool OutputFile::SameFileAs(const OutputFile& other) const {
  return device_ == other.device_ && inode_ == other.inode_ && newName_ == other.newName_;
}

bool OutputFile::Open(std::string& error) {
  buffer_.reserve(kBufferBytes);
  switch (kind_) {
    case Kind::kStandardOutput:
      fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
      if (fd_ < 0) error = "cannot write standard output: " + std::string(std::strerror(errno));
      return fd_ >= 0;
    case Kind::kDirect:
      fd_ = ::open(targetPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      break;
    case Kind::kInPlace:
      // Readable where the file lets it be, for formats that read back.
      fd_ = ::open(targetPath_.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0 && errno == EACCES) fd_ = ::open(targetPath_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
      break;
    case Kind::kTemporary: {
      // The hidden name has to fit the folder's limit whatever the file's
      // own name is: a long name is cut short in it.
      const std::string folder = DirectoryOf(targetPath_);
      const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
      const std::string prefix = TemporaryPrefix(targetPath_, static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX));
      for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = prefix + RandomSuffix();
        // 0666: the process's umask decides, as for any file it creates.
        // Readable too, for formats that read back what they wrote.
        fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
          temporaryPath_ = candidate;
          slot_ = RegisterTemporary(candidate);
          return true;
        }
        if (errno != EEXIST) break;
      }
      break;
    }
  }
  if (fd_ < 0) error = Describe(path_, errno);
  return fd_ >= 0;
}

void OutputFile::Write(const char* data, std::size_t size) {
  if (buffer_.size() + size > kBufferBytes && !Flush()) return;
  if (size >= kBufferBytes) {
    buffer_.assign(data, size);
    Flush();
    return;
  }
  buffer_.append(data, size);
}

bool OutputFile::Flush() {
  if (firstErrno_ != 0) {
    buffer_.clear();
    return false;
  }
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      firstErrno_ = written < 0 ? errno : EIO;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  buffer_.clear();
  return firstErrno_ == 0;
}

std::int64_t OutputFile::Seek(std::int64_t offset, int whence) {
  if (!CanSeek() || !Flush()) return -1;
  return ::lseek(fd_, static_cast<off_t>(offset), whence);
}

std::int64_t OutputFile::ReadAt(std::int64_t offset, char* data, std::size_t size) {
  if (!CanSeek() || !Flush()) return -1;
  for (;;) {
    const ssize_t count = ::pread(fd_, data, size, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    return count;
  }
}

bool OutputFile::Commit(std::string& error) { return Complete(error) && PutInPlace(error); }

bool OutputFile::Complete(std::string& error) {
  const bool direct = temporaryPath_.empty();
  Flush();
  // Synced before the rename, so that a crash cannot leave an empty file in
  // the place of the old one.
  if (firstErrno_ == 0 && !direct && ::fsync(fd_) != 0) firstErrno_ = errno;
  if (::close(fd_) != 0 && errno != EINTR && firstErrno_ == 0) firstErrno_ = errno;
  fd_ = -1;
  if (firstErrno_ == 0) return true;
  RemoveTemporary();
  error = Describe(path_, firstErrno_);
  return false;
}

bool OutputFile::PutInPlace(std::string& error) {
  if (temporaryPath_.empty()) return true;  // written directly
  if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    firstErrno_ = errno;
    RemoveTemporary();
    error = Describe(path_, firstErrno_);
    return false;
  }
  temporaryPath_.clear();
  ForgetTemporary(slot_);
  slot_ = -1;
  return true;
}

std::string ShownName(const std::string& path) {
  if (path == "-") return "standard output";
  std::string shown = "'";
  shown += cli::Escaped(path);
  shown += '\'';
  return shown;
}

}  // namespace output
