// An output file that appears whole or not at all: written to a temporary
// file beside it, renamed into place on Commit, removed otherwise.
#pragma once

#include <string>

namespace recorder {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates the temporary file; false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }
  bool Commit(const std::string& contents, std::string& error);

 private:
  std::string path_;
  std::string temporaryPath_;
  int fd_ = -1;
};

}  // namespace recorder
