#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <utility>

#include "host/cli/command_line.h"
#include "host/video/video_encoder.h"

namespace video {

namespace {

class FileSink final : public VideoSink {
 public:
  explicit FileSink(output::OutputFile& file) : file_(file) {}
  int Write(const char* data, std::size_t size) override {
    file_.Write(data, size);
    return file_.WriteErrno();
  }
  bool CanSeek() const override { return file_.CanSeek(); }
  std::int64_t Seek(std::int64_t offset, int whence) override { return file_.Seek(offset, whence); }
  std::int64_t ReadAt(std::int64_t offset, char* data, std::size_t size) override {
    return file_.ReadAt(offset, data, size);
  }

 private:
  output::OutputFile& file_;
};

// The module's encoder with the sink it writes to.
class LoadedEncoder final : public VideoEncoder {
 public:
  explicit LoadedEncoder(output::OutputFile& file) : sink_(file) {}
  void Adopt(VideoEncoder* encoder) { encoder_.reset(encoder); }
  VideoSink& Sink() { return sink_; }
  bool Open(std::string& error) override { return encoder_->Open(error); }
  bool AddFrame(const images::Image& picture, std::string& error) override { return encoder_->AddFrame(picture, error); }
  bool RepeatFrame(std::string& error) override { return encoder_->RepeatFrame(error); }
  bool Finish(std::string& error) override { return encoder_->Finish(error); }

 private:
  FileSink sink_;
  std::unique_ptr<VideoEncoder> encoder_;  // destroyed before the sink
};

using MakeFunction = VideoEncoder* (*)(const VideoSettings*, VideoSink*);

// Beside the program in the build, or where installing puts it (the path
// from the programs' folder to the module's, KORVEX_VIDEO_MODULE_FROM_BIN).
// Loaded once and kept: the encoders' code stays as long as the process.
MakeFunction LoadModule(std::string& error) {
  static MakeFunction make = nullptr;
  if (make != nullptr) return make;
  char exe[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string folder = length > 0 ? std::string(exe, static_cast<std::size_t>(length)) : std::string();
  folder = folder.substr(0, folder.rfind('/') + 1);
  // The first place is tried for the build, the second where installing
  // puts it. A file there that cannot be loaded is told by the loader's own
  // reason; only where neither place has one is the module not installed
  // (where Debian's packages are split, a package not installed).
  std::string broken, missing;
  for (const std::string& path : {folder + KORVEX_VIDEO_MODULE, folder + KORVEX_VIDEO_MODULE_FROM_BIN "/" KORVEX_VIDEO_MODULE}) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        missing = std::filesystem::path(path).lexically_normal().string();
      } else if (broken.empty()) {
        broken = "cannot load the video encoders: " + cli::Escaped(why != nullptr ? why : path);
      }
      continue;
    }
    make = reinterpret_cast<MakeFunction>(::dlsym(module, "korvex_make_video_encoder"));
    if (make != nullptr) return make;
    if (broken.empty()) broken = "cannot load the video encoders: " + cli::Escaped(path) + " has no encoder";
  }
  error = !broken.empty() ? broken
                          : "--video needs the video module, and " + cli::Escaped(missing) +
                                " is not installed: install the package " + KORVEX_VIDEO_PACKAGE;
  return nullptr;
}

}  // namespace

bool LoadVideoModule(std::string& error) { return LoadModule(error) != nullptr; }

std::unique_ptr<VideoEncoder> MakeVideoEncoder(const VideoSettings& settings, output::OutputFile& file,
                                               std::string& error) {
  const MakeFunction make = LoadModule(error);
  if (make == nullptr) return nullptr;
  auto loaded = std::make_unique<LoadedEncoder>(file);
  loaded->Adopt(make(&settings, &loaded->Sink()));
  return loaded;
}

}  // namespace video
