// A fresh folder for one test's files, removed with everything in it.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace test {

// Every name in a folder, hidden ones included.
inline std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  while (dirent* entry = d != nullptr ? ::readdir(d) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (d != nullptr) ::closedir(d);
  return names;
}

// A whole file's bytes (empty when it cannot be read).
inline std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The type bits of a path's own node (a link is not followed).
inline mode_t TypeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & S_IFMT;
}

// A fresh folder below the test's temporary folder (TEST_TMPDIR, or /tmp),
// never in the work tree or the current folder: a test writes its files
// here alone. `name` starts the folder's name, for a reader of a failure
// (a test's name: a parameterised test's slash becomes '_').
class Scratch {
 public:
  Scratch() : Scratch("korvex") {}
  explicit Scratch(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    std::string folder = ::testing::TempDir();
    if (folder.back() == '/') folder.pop_back();
    std::string pattern = folder + "/" + name + "_XXXXXX";
    dir_ = ::mkdtemp(pattern.data());
  }
  ~Scratch() {
    // A folder left behind is no failure of the test that made it.
    if (dir_.empty()) return;  // moved
    [[maybe_unused]] const int ignored = std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // Moved, the folder goes with it (an outcome that holds its run's files).
  Scratch(Scratch&& other) noexcept : dir_(std::move(other.dir_)) { other.dir_.clear(); }
  Scratch& operator=(Scratch&&) = delete;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string operator/(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& Path() const { return dir_; }
  std::set<std::string> Names() const { return Listing(dir_); }

 private:
  std::string dir_;
};

}  // namespace test
