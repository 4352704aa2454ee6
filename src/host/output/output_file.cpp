#include "host/output/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "host/cli/command_line.h"

namespace output {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit
constexpr std::size_t kRandomLetters = 6;
constexpr std::size_t kTemporaryExtraBytes = 2 + kRandomLetters;  // ".NAME.XXXXXX"

// Temporary files a signal handler removes: plain storage, as a handler can
// read it at any moment.
constexpr int kTemporarySlots = 16;
struct TemporarySlot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
TemporarySlot temporaries[kTemporarySlots];

int RegisterTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporaries[i].used) continue;
    std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
    temporaries[i].used = 1;
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot >= 0) temporaries[slot].used = 0;
}

void RemoveTemporariesAndDie(int signalNumber) {
  RemoveTemporaryFiles();
  // SA_RESETHAND put back the default action and SA_NODEFER lets it act now.
  ::raise(signalNumber);
}

// Every signal whose default action ends the process, those that dump core
// too: whatever ends it, nothing half-written stays.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGQUIT,   SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                                  SIGSYS,  SIGTRAP, SIGABRT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL, SIGSTKFLT};

// A stack of its own for the handler, which a stack overflow (SIGSEGV)
// would otherwise leave nowhere to run.
alignas(16) char gHandlerStack[32 * 1024];

void Remove(int signalNumber) {
  struct sigaction previous {};
  ::sigaction(signalNumber, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;  // started under nohup and the like
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndDie;
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

std::string Describe(const std::string& path, int error) {
  return "cannot write " + ShownName(path) + ": " + std::strerror(error);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the path that is written; a path that does not
// exist yet is itself the answer. 0 or an errno.
int Resolve(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    if (::lstat(resolved.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(status.st_mode)) return 0;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(resolved.c_str(), target, sizeof target - 1);
    if (length < 0) return errno;
    target[length] = '\0';
    resolved = target[0] == '/' ? std::string(target) : DirectoryOf(resolved) + target;
  }
  return ELOOP;
}

std::string RandomSuffix() {
  static std::minstd_rand generator(static_cast<unsigned>(::getpid()) ^
                                    static_cast<unsigned>(::time(nullptr)) ^
                                    static_cast<unsigned>(::clock()));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(kRandomLetters, 'x');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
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
      const std::size_t baseMax = static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX) - kTemporaryExtraBytes;
      const std::string prefix = folder + "." + BaseOf(targetPath_).substr(0, baseMax) + ".";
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

bool OutputFile::Commit(std::string& error) {
  const bool direct = temporaryPath_.empty();
  Flush();
  // Synced before the rename, so that a crash cannot leave an empty file in
  // the place of the old one.
  if (firstErrno_ == 0 && !direct && ::fsync(fd_) != 0) firstErrno_ = errno;
  if (::close(fd_) != 0 && errno != EINTR && firstErrno_ == 0) firstErrno_ = errno;
  fd_ = -1;
  if (firstErrno_ == 0 && !direct && ::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    firstErrno_ = errno;
  }
  if (firstErrno_ != 0 && !direct) ::unlink(temporaryPath_.c_str());
  ForgetTemporary(slot_);
  slot_ = -1;
  if (firstErrno_ == 0) return true;
  error = Describe(path_, firstErrno_);
  return false;
}

void RemoveTemporaryFiles() {
  for (TemporarySlot& slot : temporaries) {
    if (slot.used) ::unlink(slot.path);
  }
}

void RemoveTemporaryFilesOnSignals() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = gHandlerStack;
    own.ss_size = sizeof gHandlerStack;
    ::sigaltstack(&own, nullptr);
  }
  for (const int signalNumber : kEndingSignals) Remove(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Remove(signalNumber);
}

std::string ShownName(const std::string& path) {
  if (path == "-") return "standard output";
  std::string shown = "'";
  shown += cli::Escaped(path);
  shown += '\'';
  return shown;
}

}  // namespace output
