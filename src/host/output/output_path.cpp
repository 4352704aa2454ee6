#include "host/output/output_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace output {

namespace {
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit
constexpr std::size_t kTemporaryExtraBytes = 2 + kRandomLetters;  // ".NAME.XXXXXX"
}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

std::string TemporaryPrefix(const std::string& target, std::size_t nameMaxBytes) {
  const std::size_t baseMax = nameMaxBytes - kTemporaryExtraBytes;
  return DirectoryOf(target) + "." + BaseOf(target).substr(0, baseMax) + ".";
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

}  // namespace output
