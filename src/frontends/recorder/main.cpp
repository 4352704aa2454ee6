// korvex-record: the intro on a virtual clock, as fast as the machine
// allows, writing what the PC saw.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/output/output_file.h"
#include "frontends/recorder/options.h"
#include "frontends/recorder/pictures.h"
#include "frontends/recorder/progress.h"
#include "frontends/recorder/record_run.h"
#include "frontends/recorder/video_recording.h"
#include "pc/model/machine.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-record: %s\n", message.c_str());
  return cli::kBadCommandLineExit;  // as for a bad command line
}

struct Output {
  const char* option;
  const std::string* path;
  output::OutputFile file;
};

// The four kinds of card, newest first; the Hercules card draws as the MDA.
constexpr model::Adapter kSideBySide[] = {model::Adapter::kVga, model::Adapter::kEga, model::Adapter::kCga,
                                          model::Adapter::kMda};
constexpr int kSideBySideGapPx = 16;
constexpr vga::Rgb8 kSideBySideGap{0x40, 0x40, 0x40};

// The same run once on each kind of card, their pictures of one moment in
// a row; the exit code is the VGA's run's.
int RecordSideBySide(const recorder::Options& options, output::OutputFile& png) {
  std::vector<images::Image> images;
  int exitCode = 0;
  for (model::Adapter adapter : kSideBySide) {
    recorder::Options run = options;
    run.adapter = adapter;
    // A start mode the card's BIOS has not (a graphics mode on the MDA):
    // the card starts as it does at power-on.
    if (run.startMode && !model::ModeAvailable(adapter, *run.startMode)) run.startMode.reset();
    recorder::Pictures pictures(run, vga::CardFor(adapter), true, nullptr);
    recorder::RunOutputs sinks;
    sinks.watchers.push_back(&pictures);
    const recorder::RunEnd end = recorder::RecordRun(run, sinks);
    if (adapter == model::Adapter::kVga) exitCode = end.exitCode;
    images.push_back(pictures.PngPicture());
  }
  std::string bytes;
  std::string error;
  if (!images::EncodePng(images::SideBySide(images, kSideBySideGapPx, kSideBySideGap), bytes, error)) {
    return Fail("cannot make the PNG: " + error);
  }
  png.Write(bytes);
  if (!png.Commit(error)) return Fail(error);
  return exitCode;
}
}  // namespace

int main(int argc, char** argv) {
  recorder::Options options;
  const cli::CommandLine commandLine = recorder::DeclareCommandLine(options);
  if (const std::optional<int> exit = commandLine.Conclude(commandLine.Parse(argc, argv), recorder::HelpText(commandLine))) {
    return *exit;
  }
  std::string error;
  // Binary bytes on a terminal are a screenful of garbage and can set its
  // modes: refused, as gzip refuses, before anything runs.
  for (const auto& [option, path] : {std::pair{"--bin", &options.binPath}, std::pair{"--png", &options.pngPath},
                                     std::pair{"--gif", &options.gifPath}, std::pair{"--video", &options.videoPath}}) {
    if (*path == "-" && ::isatty(STDOUT_FILENO)) {
      return Fail(std::string(option) + " - writes binary data, and standard output is a terminal: "
                  "redirect it to a file or a pipe");
    }
  }

  Output outputs[] = {{"--bin", &options.binPath, {}},
                      {"--trace", &options.tracePath, {}},
                      {"--cast", &options.castPath, {}},
                      {"--png", &options.pngPath, {}},
                      {"--gif", &options.gifPath, {}},
                      {"--video", &options.videoPath, {}}};
  // Every output is checked before any is opened (opening a FIFO waits for
  // its reader), so a bad path costs no run and no wait.
  const Output* checked[std::size(outputs)] = {};
  std::size_t checkedCount = 0;
  for (Output& output : outputs) {
    if (output.path->empty()) continue;
    if (!output.file.Check(*output.path, error)) return Fail(error);
    // Two names for one file (a link, "./x" and "x", standard output sent to
    // a named output) would have one output overwrite or split another.
    for (std::size_t i = 0; i < checkedCount; ++i) {
      if (checked[i]->file.SameFileAs(output.file)) {
        return Fail(std::string(checked[i]->option) + " and " + output.option + " both write one file: " +
                    output::ShownName(*checked[i]->path) + " and " + output::ShownName(*output.path));
      }
    }
    checked[checkedCount++] = &output;
  }
  const Output& videoOutput = outputs[std::size(outputs) - 1];
  if (!options.videoPath.empty() && !recorder::VideoRecording::Fits(options, videoOutput.file, error)) return Fail(error);
  output::RemoveTemporaryFilesOnSignals();
  for (Output& output : outputs) {
    if (!output.path->empty() && !output.file.Open(error)) return Fail(error);
  }
  auto& [bin, trace, cast, png, gif, video] = outputs;
  if (options.sideBySide) return RecordSideBySide(options, png.file);

  recorder::RunOutputs sinks;
  if (trace.file.IsOpen()) sinks.trace = &trace.file;
  if (cast.file.IsOpen()) sinks.cast = &cast.file;
  std::optional<recorder::Pictures> pictures;
  if (png.file.IsOpen() || gif.file.IsOpen()) {
    pictures.emplace(options, vga::CardFor(options.adapter), png.file.IsOpen(), gif.file.IsOpen() ? &gif.file : nullptr);
    sinks.watchers.push_back(&*pictures);
  }
  std::optional<recorder::VideoRecording> recording;
  if (video.file.IsOpen()) {
    recording.emplace(options, video.file);
    if (!recording->Open(error)) return Fail(error);
    sinks.watchers.push_back(&*recording);
  }
  // The progress line goes to a terminal only, never into a pipe or a file.
  std::optional<recorder::Progress> progress;
  if (!options.quiet && options.screenName.empty() && ::isatty(STDERR_FILENO)) {
    progress.emplace(
        options,
        [](const std::string& text) {
          if (::write(STDERR_FILENO, text.data(), text.size()) < 0) return;  // a terminal gone: nothing to tell
        },
        [] {
          winsize size{};
          return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? std::size_t{size.ws_col} : std::size_t{0};
        });
    sinks.watchers.push_back(&*progress);
    output::CallOnEndingSignals([] { recorder::BlankShownLine(STDERR_FILENO); });
  }
  sinks.writeFailed = [&outputs, &recording] {
    for (const Output& output : outputs) {
      if (output.file.IsOpen() && output.file.WriteErrno() != 0) return true;
    }
    return recording && recording->Failed();
  };
  const recorder::RunEnd end = recorder::RecordRun(options, sinks);
  // A failed write ended the run: its reason, and every output's unfinished
  // file removed (an output never committed leaves nothing).
  for (Output& output : outputs) {
    if (output.file.IsOpen() && output.file.WriteErrno() != 0 && !output.file.Commit(error)) return Fail(error);
  }
  if (recording && recording->Failed() && !recording->Finish(error)) return Fail(error);
  if (bin.file.IsOpen()) bin.file.Write(end.bin);
  if (png.file.IsOpen()) {
    std::string bytes;
    if (!pictures->Png(bytes, error)) return Fail("cannot make the PNG: " + error);
    png.file.Write(bytes);
  }
  if (gif.file.IsOpen() && !pictures->FinishGif(error)) return Fail("cannot make the GIF: " + error);
  if (recording && !recording->Finish(error)) return Fail(error);

  // Every file complete before any is put in place: a disk that fills up
  // with the last of them leaves each earlier output's old file as it was
  // (the temporary files all go with their OutputFiles).
  for (Output& output : outputs) {
    if (output.file.IsOpen() && !output.file.Complete(error)) return Fail(error);
  }
  for (Output& output : outputs) {
    if (!output.path->empty() && !output.file.PutInPlace(error)) return Fail(error);
  }
  return end.exitCode;
}
