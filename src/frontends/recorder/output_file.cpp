#include "frontends/recorder/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace recorder {

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporaryPath_.c_str());
  }
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // mkstemp wants a writable buffer ending in XXXXXX.
  std::string temporary = directory + "." + base + ".XXXXXX";
  std::vector<char> buffer(temporary.begin(), temporary.end());
  buffer.push_back('\0');
  fd_ = ::mkstemp(buffer.data());
  if (fd_ < 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  temporaryPath_ = buffer.data();
  ::fchmod(fd_, 0644);
  return true;
}

bool OutputFile::Commit(const std::string& contents, std::string& error) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = "cannot write '" + path_ + "': " + std::strerror(errno);
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::close(fd_) != 0) {
    fd_ = -1;
    ::unlink(temporaryPath_.c_str());
    error = "cannot write '" + path_ + "': " + std::strerror(errno);
    return false;
  }
  fd_ = -1;
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    error = "cannot write '" + path_ + "': " + std::strerror(errno);
    ::unlink(temporaryPath_.c_str());
    return false;
  }
  return true;
}

}  // namespace recorder
