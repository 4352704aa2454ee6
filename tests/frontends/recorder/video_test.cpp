// The recorder's video files, read back by a real decoder (ffprobe and
// ffmpeg from Debian's ffmpeg): what each container holds, the lossless
// frames pixel for pixel against the recorder's pictures of the same
// moments, the 4:2:0 files near them, a change that falls inside a frame,
// and memory that stays flat over a long run.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontends/recorder/options.h"
#include "frontends/recorder/record_run.h"
#include "frontends/recorder/video_recording.h"
#include "host/output/output_file.h"
#include "support/modelled_pc.h"
#include "pc/model/virtual_clock.h"
#include "support/png_reader.h"
#include "support/scratch_folder.h"
#include "host/images/image.h"
#include "host/vga/card.h"
#include "host/vga/rasteriser.h"

namespace {

using test::Contents;
using test::ReadPng;
using test::Scratch;
using images::Image;
using vga::Rgb8;

// The VGA's timing as documented: a 28.322 MHz dot clock, 900 dots a line,
// 449 lines a frame, of which lines 0-399 are drawn.
constexpr std::int64_t kDotHz = 28'322'000;
constexpr std::int64_t kDotsPerLine = 900;
constexpr std::int64_t kDotsPerFrame = 900 * 449;
constexpr double kFrameRate = static_cast<double>(kDotHz) / kDotsPerFrame;  // 70.086 Hz

// A default run ends at 4033.850 ms (its trace's last line), during frame
// 282 (4033850 us / 14268.06 us = 282.7); then the 71 frames that start
// within the second after that frame: 283 + 71.
constexpr int kDefaultRunFrames = 354;

bool HaveDecoder() { return std::system("ffprobe -version >/dev/null 2>&1 && ffmpeg -version >/dev/null 2>&1") == 0; }

#define REQUIRE_DECODER() \
  if (!HaveDecoder()) GTEST_SKIP() << "ffprobe and ffmpeg (Debian's ffmpeg) are not installed"

bool Record(const std::string& arguments) {
  return std::system((std::string(KORVEX_RECORD_PATH) + " " + arguments).c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

// ffprobe's view of the first video stream: field -> value.
std::map<std::string, std::string> Probe(const std::string& path) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(Output(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames,color_range,color_space,"
      "color_primaries,color_transfer,chroma_location -of default=noprint_wrappers=1 '" +
      path + "'"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

double Ratio(const std::string& fraction) {
  const std::size_t slash = fraction.find('/');
  if (slash == std::string::npos) return 0;
  return std::stod(fraction.substr(0, slash)) / std::stod(fraction.substr(slash + 1));
}

// The frames of a video as ffmpeg decodes them to RGB, one at a time.
class Decoded {
 public:
  Decoded(const std::string& path, int widthPx, int heightPx)
      : pipe_(::popen(("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -").c_str(), "r")),
        width_(widthPx),
        height_(heightPx) {}
  ~Decoded() {
    if (pipe_ != nullptr) ::pclose(pipe_);
  }
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  bool Next(Image& frame) {
    frame = Image(width_, height_);
    const std::size_t bytes = frame.pixels.size() * sizeof(Rgb8);
    return pipe_ != nullptr && std::fread(frame.pixels.data(), 1, bytes, pipe_) == bytes;
  }

 private:
  FILE* pipe_;
  int width_, height_;
};

bool RowsEqual(const Image& a, const Image& b, int row) {
  return std::equal(&a.At(0, row), &a.At(0, row) + a.widthPx, &b.At(0, row));
}

// Sampled at 60 a second, the video has frames 0-242 (the exit at
// 4.034 s falls in frame 242), then the 60 of the second after; Matroska
// streams to standard output as it is made.
TEST(RecorderVideo, FpsSamplesTheFramesAndMatroskaStreamsToStandardOutput) {
  REQUIRE_DECODER();
  const std::string probe = Output(std::string(KORVEX_RECORD_PATH) +
                                   " --fps 60 --aspect --video - | ffprobe -v error -count_frames -show_entries "
                                   "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames "
                                   "-of default=noprint_wrappers=1 -");
  EXPECT_EQ(probe, "codec_name=h264\nwidth=720\nheight=540\npix_fmt=gbrp\nr_frame_rate=60/1\nnb_read_frames=303\n");
}

// Virtual microseconds of the trace's lines, each time once.
std::vector<std::int64_t> EventTimesUs(const std::string& trace) {
  std::vector<std::int64_t> times;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t dot = line.find('.');
    const std::int64_t us = std::stoll(line.substr(0, dot)) * 1000 + std::stoll(line.substr(dot + 1, 3));
    if (times.empty() || times.back() != us) times.push_back(us);
  }
  return times;
}

// Refused before the run, with one line and exit code 2: a name the
// recorder cannot tell the container of, and an MP4 for a device (its index
// goes in front, at the end, so it needs a file it can go back over).
TEST(RecorderVideo, AnUnknownExtensionOrAnMp4ForADeviceIsRefusedBeforeTheRun) {
  Scratch scratch;
  // Its name with control characters, which the message escapes.
  ASSERT_EQ(::symlink("/dev/null", (scratch / "nu\x1b[2Jll\n.mp4").c_str()), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"--video " + scratch / "intro.avi",
       "korvex-record: --video takes a file name ending in .mkv, .mp4 or .webm, or '-', not '" +
           scratch / "intro.avi" + "' (try --help)\n"},
      {"--video '" + scratch / "nu\x1b[2Jll\n.mp4'",
       "korvex-record: cannot write '" + scratch / "nu\\x1b[2Jll\\n.mp4" +
           "': an MP4 is written to a regular file (its index goes in front); a pipe or a device takes .mkv or "
           ".webm\n"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    const int status = std::system((std::string(KORVEX_RECORD_PATH) + " " + arguments + " --trace " +
                                    scratch / "trace" + " 2>" + scratch / "err")
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Contents(scratch / "err"), message);
    EXPECT_EQ(scratch.Names(), (std::set<std::string>{"err", "nu\x1b[2Jll\n.mp4"})) << "no run, nothing written";
  }
}

// The video module beside the recorder (where a build has it) is looked for
// before the installed one: one that is there but cannot be loaded is told
// by the loader's own reason, not taken for a module not installed.
TEST(RecorderVideo, AModuleThereButBrokenIsToldByTheLoadersReason) {
  Scratch scratch;
  const std::string recorder = scratch / "korvex-record";
  ASSERT_EQ(std::system(("cp " + std::string(KORVEX_RECORD_PATH) + " " + recorder).c_str()), 0);
  const std::string module = scratch / "korvex-video.so";
  const auto run = [&] {
    const int status = std::system((recorder + " --video " + scratch / "v.mkv" + " 2>" + scratch / "err").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    return Contents(scratch / "err");
  };
  const std::string missing = run();
  EXPECT_EQ(missing.rfind("korvex-record: --video needs the video module, and /", 0), 0u) << missing;
  EXPECT_NE(missing.find("/korvex-video.so is not installed: install the package korvex-intro-video\n"),
            std::string::npos) << missing;
  std::ofstream(module) << "not a shared object";
  void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_EQ(loaded, nullptr);
  const std::string reason = ::dlerror();  // the loader's own words: "...: file too short"
  EXPECT_EQ(run(), "korvex-record: cannot load the video encoders: " + reason + "\n");
  EXPECT_EQ(scratch.Names(), (std::set<std::string>{"err", "korvex-record", "korvex-video.so"})) << "no output";
}

// The screen's state at given moments, taken as --png-at takes it: as the
// clock moves on from the moment, or at the exit for moments after it.
class MomentStates final : public recorder::RunWatcher {
 public:
  explicit MomentStates(std::vector<std::int64_t> momentsUs) : moments_(std::move(momentsUs)) {
    std::sort(moments_.begin(), moments_.end());
  }
  void Started(model::Machine& machine, model::VirtualClock& clock) override {
    clock.Watch(moments_.empty() ? model::VirtualClock::kNoMoment : moments_.front(), [this, &machine](std::int64_t) {
      Take(machine);
      return taken_ < moments_.size() ? moments_[taken_] : model::VirtualClock::kNoMoment;
    });
  }
  void Ended(const model::Machine& machine, std::int64_t) override {
    while (taken_ < moments_.size()) Take(machine);
  }
  const vga::ScreenState& At(std::int64_t us) const { return states_.at(us); }

 private:
  void Take(const model::Machine& machine) { states_[moments_[taken_++]] = vga::CaptureState(machine); }
  std::vector<std::int64_t> moments_;
  std::size_t taken_ = 0;
  std::map<std::int64_t, vga::ScreenState> states_;
};

// The last whole microsecond at or before the beam starts line `line` of frame `frame`.
std::int64_t LineUs(std::int64_t frame, int line) {
  return (frame * kDotsPerFrame + line * kDotsPerLine) * 1'000'000 / kDotHz;
}
// The first whole microsecond of frame `frame`.
std::int64_t FrameUs(std::int64_t frame) { return (frame * kDotsPerFrame * 1'000'000 + kDotHz - 1) / kDotHz; }

std::string Milliseconds(std::int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(us / 1000), static_cast<long long>(us % 1000));
  return text;
}

// Every frame of the lossless video is the recorder's picture of a moment,
// as --png-at draws it: where no change falls inside the frame, of the
// frame's start; where one does, each stretch of lines from the moment its
// first line starts. A line shows what the program changed up to the
// beam's start of it (the trace gives the moments of the changes). On every
// card: another card's lines are spread over the VGA's 400, so its line k
// (of 350 or 200) has the moment of the VGA's line k * 400 / height.
class RecorderVideoOnEachCard : public testing::TestWithParam<std::pair<const char*, model::Adapter>> {};

TEST_P(RecorderVideoOnEachCard, LosslessFramesArePixelForPixelTheRecordersPicturesOfEachLinesMoment) {
  REQUIRE_DECODER();
  const auto [adapterName, adapter] = GetParam();
  Scratch scratch;
  ASSERT_TRUE(Record(std::string("--adapter ") + adapterName + " --video " + scratch / "run.mkv" + " --trace " +
                     scratch / "trace"));
  const std::vector<std::int64_t> events = EventTimesUs(Contents(scratch / "trace"));
  ASSERT_FALSE(events.empty());
  const auto changesBy = [&events](std::int64_t us) {
    return std::upper_bound(events.begin(), events.end(), us) - events.begin();
  };
  const vga::Card& card = vga::CardFor(adapter);
  const int widthPx = card.FrameWidthPx(), heightPx = card.FrameHeightPx();
  std::map<std::string, std::string> probe = Probe(scratch / "run.mkv");
  ASSERT_EQ(probe["width"], std::to_string(widthPx));
  ASSERT_EQ(probe["height"], std::to_string(heightPx));
  const auto cardLineUs = [heightPx](std::int64_t frame, int line) { return LineUs(frame, line * 400 / heightPx); };

  // Each frame's stretches: first line, and the moment of its picture. The
  // picture depends on the changes made by then and the blink and cursor
  // phases of the frame, so each is asked for once.
  struct Stretch {
    int firstLine;
    std::string key;
  };
  std::vector<std::vector<Stretch>> frames(kDefaultRunFrames);
  std::map<std::string, std::int64_t> pictureUs;
  int splitFrames = 0;
  for (int n = 0; n < kDefaultRunFrames; ++n) {
    for (int line = 0; line < heightPx; ++line) {
      const auto changes = changesBy(cardLineUs(n, line));
      if (line > 0 && changes == changesBy(cardLineUs(n, line - 1))) continue;
      // The picture of frame n with those changes: at the line's moment, or
      // at the frame's first microsecond when the line's moment falls in the
      // frame before (line 0).
      const std::int64_t us = std::max(cardLineUs(n, line), FrameUs(n));
      ASSERT_EQ(changesBy(us), changes) << "a change between frame " << n << "'s start and its first microsecond";
      const std::string key = std::to_string(changes) + "/" + std::to_string(n % 32 / 8);
      pictureUs.emplace(key, us);
      frames[static_cast<std::size_t>(n)].push_back({line, key});
    }
    splitFrames += frames[static_cast<std::size_t>(n)].size() > 1;
  }
  EXPECT_GT(splitFrames, 50) << "the flash, the fades and the drips change the screen inside frames";

  // The recorder's pictures of those moments, from one run in this
  // process; a few of them checked against --png-at's own.
  std::vector<std::int64_t> moments;
  for (const auto& [key, us] : pictureUs) moments.push_back(us);
  MomentStates states(moments);
  recorder::RunOutputs outputs;
  outputs.watchers.push_back(&states);
  recorder::Options options;
  options.adapter = adapter;
  recorder::RecordRun(options, outputs);
  const auto picture = [&](const std::string& key) {
    const std::int64_t us = pictureUs.at(key);
    vga::Frame frame;
    vga::Rasterise(card, states.At(us), vga::FrameNumberAtUs(us), frame);
    return images::ScaleFrame(frame, images::ScaleOptions{});
  };
  for (const auto& key : {pictureUs.begin()->first, std::next(pictureUs.begin(), 300)->first, pictureUs.rbegin()->first}) {
    SCOPED_TRACE(key);
    const std::string us = Milliseconds(pictureUs.at(key));
    ASSERT_TRUE(Record(std::string("--adapter ") + adapterName + " --png-at " + us + " --png " + scratch / "moment.png"));
    EXPECT_TRUE(ReadPng(scratch / "moment.png") == picture(key)) << "--png-at " << us;
  }

  Decoded video(scratch / "run.mkv", widthPx, heightPx);
  Image frame;
  int n = 0;
  for (; video.Next(frame); ++n) {
    ASSERT_LT(n, kDefaultRunFrames);
    const std::vector<Stretch>& stretches = frames[static_cast<std::size_t>(n)];
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      const Image shown = picture(stretches[i].key);
      const int end = i + 1 < stretches.size() ? stretches[i + 1].firstLine : heightPx;
      for (int line = stretches[i].firstLine; line < end; ++line) {
        ASSERT_TRUE(RowsEqual(frame, shown, line)) << "frame " << n << " line " << line;
      }
    }
  }
  EXPECT_EQ(n, kDefaultRunFrames);
}

INSTANTIATE_TEST_SUITE_P(Cards, RecorderVideoOnEachCard,
                         testing::Values(std::pair{"vga", model::Adapter::kVga}, std::pair{"ega", model::Adapter::kEga},
                                         std::pair{"cga", model::Adapter::kCga}, std::pair{"mda", model::Adapter::kMda}),
                         [](const auto& test) { return std::string(test.param.first); });

// With --fps N, video frame k is the card's frame on the screen at k / N
// seconds: the VGA frame that started last at or before that moment, the
// frame floor(k / N * 28,322,000 / 404,100) of the video at the card's own
// rate.
TEST(RecorderVideo, WithFpsEachFrameIsTheCardsFrameOnTheScreenAtItsMoment) {
  REQUIRE_DECODER();
  Scratch scratch;
  ASSERT_TRUE(Record("--video " + scratch / "all.mkv"));
  ASSERT_TRUE(Record("--fps 30 --video " + scratch / "thirty.mkv"));
  std::vector<Image> all;
  {
    Decoded video(scratch / "all.mkv", 720, 400);
    for (Image frame; video.Next(frame);) all.push_back(frame);
  }
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kDefaultRunFrames));
  Decoded thirty(scratch / "thirty.mkv", 720, 400);
  Image frame;
  std::int64_t k = 0;
  int notTheNext = 0;
  for (; thirty.Next(frame); ++k) {
    const std::int64_t shown = k * kDotHz / (30 * kDotsPerFrame);
    ASSERT_LT(shown, kDefaultRunFrames) << "frame " << k;
    ASSERT_TRUE(frame == all[static_cast<std::size_t>(shown)]) << "frame " << k << ", the card's frame " << shown;
    notTheNext += shown + 1 < kDefaultRunFrames && !(all[static_cast<std::size_t>(shown + 1)] == frame);
  }
  // The exit at 4.034 s falls in frame 121 (4.034 * 30); then the 30 of the
  // second after.
  EXPECT_EQ(k, 121 + 1 + 30);
  EXPECT_GT(notTheNext, 100) << "most frames differ from the card's next one, so this tells them apart";
}

// The flash fills the screen at 109.850 ms (the trace's first cells). The
// beam is then at dot 109850 us * 28.322 = 3111172 of the run, 282472 dots
// into frame 7 (which starts at dot 7 * 404100): in line 313 (282472 / 900
// = 313.9). So frame 7 shows the screen before the flash down to line 313
// and the flash (white, DAC 63 at 63 63 63) from line 314. The first fade
// step, at 113.850 ms, comes at dot 395760 of frame 7, line 439.7: in the
// vertical blank, so it shows only from frame 8. The next steps, each
// taking one off every component of DAC 63, fall inside frame 8 (which
// starts at dot 3232800): 117.850 ms at its dot 104948 (line 116.6),
// 121.850 at 218236 (242.5), 125.850 at 331524 (368.4).
TEST(RecorderVideo, AChangeInsideAFrameShowsFromTheLineTheBeamHadNotReached) {
  REQUIRE_DECODER();
  Scratch scratch;
  ASSERT_TRUE(Record("--video " + scratch / "run.mkv"));
  Decoded video(scratch / "run.mkv", 720, 400);
  Image frames[9];
  for (Image& frame : frames) ASSERT_TRUE(video.Next(frame));
  const auto rowIs = [](const Image& image, int row, std::uint8_t level) {
    return std::all_of(&image.At(0, row), &image.At(0, row) + image.widthPx,
                       [&](Rgb8 p) { return p == Rgb8{level, level, level}; });
  };
  for (int line = 0; line < 314; ++line) ASSERT_TRUE(RowsEqual(frames[7], frames[6], line)) << line;
  EXPECT_FALSE(rowIs(frames[7], 313, 255));
  for (int line = 314; line < 400; ++line) ASSERT_TRUE(rowIs(frames[7], line, 255)) << line;
  // 62, 61, 60 and 59 widened to 8 bits: c * 255 / 63, rounded.
  struct Stretch {
    int firstLine, endLine;
    std::uint8_t level;
  };
  for (const Stretch& s : {Stretch{0, 117, 251}, Stretch{117, 243, 247}, Stretch{243, 369, 243}, Stretch{369, 400, 239}}) {
    for (int line = s.firstLine; line < s.endLine; ++line) {
      ASSERT_TRUE(rowIs(frames[8], line, s.level)) << "frame 8 line " << line;
    }
  }
}

// A frame drawn from one state after a frame drawn from several is drawn
// anew, even when its one state is that of the last frame drawn whole from
// one: here the background's DAC entry 0 is made white (through the DAC's ports) from line 200 of
// frame 2 and put back black in the vertical blank after it, so frame 3 is
// black again, as frames 0 and 1 were, and not frame 2 repeated.
TEST(RecorderVideo, AFrameFromOneStateAfterASplitFrameIsDrawnAnew) {
  REQUIRE_DECODER();
  Scratch scratch;
  recorder::Options options;
  options.videoPath = scratch / "dac.mkv";
  output::OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(options.videoPath, error)) << error;
  recorder::VideoRecording recording(options, file);
  ASSERT_TRUE(recording.Open(error)) << error;
  test::ModelledPc pc({0x03, 0x07, model::Adapter::kVga});
  recording.Started(pc.machine, pc.clock);
  // Half a line's time after the beam starts line 199, and in line 420 of
  // the vertical blank (lines 400-448).
  pc.clock.WaitUntilUs(LineUs(2, 199) + 16);
  pc.SetDacEntry(0, {63, 63, 63});
  pc.clock.WaitUntilUs(LineUs(2, 420));
  pc.SetDacEntry(0, {0, 0, 0});
  pc.clock.WaitUntilUs(FrameUs(5));
  recording.Ended(pc.machine, pc.clock.NowUs());
  ASSERT_TRUE(recording.Finish(error)) << error;
  ASSERT_TRUE(file.Commit(error)) << error;

  Decoded video(options.videoPath, 720, 400);
  std::vector<Image> frames;
  for (Image frame; video.Next(frame);) frames.push_back(frame);
  ASSERT_GE(frames.size(), 4u);
  const Rgb8 white{255, 255, 255};
  EXPECT_TRUE(frames[1] == frames[0]);
  EXPECT_TRUE(RowsEqual(frames[2], frames[0], 199)) << "frame 2 above the change";
  EXPECT_TRUE(std::all_of(&frames[2].At(0, 200), &frames[2].At(0, 200) + 720, [&](Rgb8 p) { return p == white; }));
  EXPECT_TRUE(std::all_of(&frames[2].At(0, 399), &frames[2].At(0, 399) + 720, [&](Rgb8 p) { return p == white; }));
  EXPECT_TRUE(frames[3] == frames[0]) << "frame 3 is black again, not frame 2 once more";
}

// The 4:2:0 files at their default scale, 2, against the lossless file: at
// the centre of every text cell of every frame.
TEST(RecorderVideo, Mp4AndWebmHoldTheirCodecsAtTheCardsRateAndStayNearTheLosslessFrames) {
  REQUIRE_DECODER();
  Scratch scratch;
  const std::string record = std::string(KORVEX_RECORD_PATH) + " --video ";
  ASSERT_EQ(std::system((record + scratch / "run.mkv" + " & " + record + scratch / "run.mp4" + " & " + record +
                         scratch / "run.webm" + " & wait")
                            .c_str()),
            0);
  // Matroska and WebM time frames in milliseconds (and give a frame's
  // length in whole nanoseconds); MP4 keeps the card's rate exactly.
  struct Expected {
    const char* name;
    std::string codec, pixelFormat, width, height, frameRate;
  };
  for (const Expected& e : {Expected{"run.mkv", "h264", "gbrp", "720", "400", ""},
                            Expected{"run.mp4", "h264", "yuvj420p", "1440", "800", "283220/4041"},
                            Expected{"run.webm", "vp9", "yuv420p", "1440", "800", ""}}) {
    SCOPED_TRACE(e.name);
    std::map<std::string, std::string> probe = Probe(scratch / e.name);
    EXPECT_EQ(probe["codec_name"], e.codec);
    EXPECT_EQ(probe["pix_fmt"], e.pixelFormat);
    EXPECT_EQ(probe["width"], e.width);
    EXPECT_EQ(probe["height"], e.height);
    if (!e.frameRate.empty()) {
      EXPECT_EQ(probe["r_frame_rate"], e.frameRate);
    }
    EXPECT_NEAR(Ratio(probe["r_frame_rate"]), kFrameRate, kFrameRate * 1e-6) << probe["r_frame_rate"];
    if (e.pixelFormat != "gbrp") {
      // The conversion they are made with, as tagged.
      EXPECT_EQ(probe["color_range"], "pc");
      EXPECT_EQ(probe["color_space"], "smpte170m");
      EXPECT_EQ(probe["chroma_location"], "center");
    }
  }
  // The MP4's index comes before its data, for playing while it loads.
  const std::string mp4 = Contents(scratch / "run.mp4");
  EXPECT_LT(mp4.find("moov"), mp4.find("mdat"));

  Decoded master(scratch / "run.mkv", 720, 400);
  Decoded mp4Frames(scratch / "run.mp4", 1440, 800);
  Decoded webmFrames(scratch / "run.webm", 1440, 800);
  struct Error {
    const char* name;
    Decoded* frames;
    double sum = 0, worstFrameMean = 0;
    int far = 0;  // cell centres more than 24 levels off
    int count = 0;
  };
  Error errors[] = {{"MP4", &mp4Frames}, {"WebM", &webmFrames}};
  Image lossless, lossy;
  int frames = 0;
  for (; master.Next(lossless); ++frames) {
    for (Error& error : errors) {
      if (!error.frames->Next(lossy)) continue;
      ++error.count;
      double frameSum = 0;
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
          const int x = column * 9 + 4, y = row * 16 + 8;
          const Rgb8 p = lossless.At(x, y), q = lossy.At(2 * x, 2 * y);
          for (int e : {std::abs(p.red - q.red), std::abs(p.green - q.green), std::abs(p.blue - q.blue)}) {
            frameSum += e;
            error.far += e > 24;
          }
        }
      }
      error.sum += frameSum;
      error.worstFrameMean = std::max(error.worstFrameMean, frameSum / 6000);
    }
  }
  EXPECT_EQ(frames, kDefaultRunFrames);
  for (const Error& error : errors) {
    SCOPED_TRACE(error.name);
    EXPECT_EQ(error.count, kDefaultRunFrames);
    const double mean = error.sum / (6000.0 * frames);
    std::printf("%s: mean error %.4f levels at the cell centres, worst frame %.3f, %d over 24\n", error.name, mean,
                error.worstFrameMean, error.far);
    EXPECT_LT(mean, 0.5);
    EXPECT_LT(error.worstFrameMean, 3.0);
    EXPECT_LT(error.far, frames * 6000 / 1000) << "cell centres more than 24 levels off: under one in a thousand";
  }
}

// The MP4 keeps the card's timing as stored, not rounded to a common rate:
// its stream's average rate is 28,322,000 / 404,100 frames a second (in
// lowest terms 283,220 / 4,041) and frame k starts exactly k * 404,100 /
// 28,322,000 seconds in, in whatever time base the file chose.
TEST(RecorderVideo, TheMp4StoresTheCardsFrameTimingExactly) {
  REQUIRE_DECODER();
  Scratch scratch;
  ASSERT_TRUE(Record("--video " + scratch / "run.mp4"));
  const std::string file = "'" + scratch / "run.mp4" + "'";
  std::istringstream stream(
      Output("ffprobe -v error -select_streams v:0 -show_entries stream=time_base,avg_frame_rate "
             "-of default=noprint_wrappers=1 " + file));
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(stream, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  EXPECT_EQ(fields["avg_frame_rate"], "283220/4041");
  const std::string timeBase = fields["time_base"];
  ASSERT_EQ(timeBase.rfind("1/", 0), 0u) << timeBase;
  const std::int64_t ticksPerSecond = std::stoll(timeBase.substr(2));

  std::istringstream packets(
      Output("ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 " + file));
  std::vector<std::int64_t> starts;
  for (std::string line; std::getline(packets, line);) {
    if (!line.empty()) starts.push_back(std::stoll(line));
  }
  std::sort(starts.begin(), starts.end());
  ASSERT_EQ(starts.size(), static_cast<std::size_t>(kDefaultRunFrames));
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // pts / ticksPerSecond == k * kDotsPerFrame / kDotHz, in whole numbers.
    ASSERT_EQ(starts[k] * kDotHz, static_cast<std::int64_t>(k) * kDotsPerFrame * ticksPerSecond)
        << "frame " << k << " at " << starts[k] << " in " << timeBase;
  }
}

long PeakKb(const std::string& arguments, double& seconds) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Under AddressSanitizer freed memory waits in a quarantine of up to
    // 256 MB, which would read as growth: a small one keeps the peak honest.
    ::setenv("ASAN_OPTIONS", "quarantine_size_mb=4", 1);
    ::execl("/bin/sh", "sh", "-c", (std::string(KORVEX_RECORD_PATH) + " " + arguments).c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  const auto start = std::chrono::steady_clock::now();
  ::wait4(pid, &status, 0, &usage);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments;
  return usage.ru_maxrss;
}

// Ten virtual minutes of drips sampled at 5 frames a second (over 3000
// frames, each line of each still followed by the beam) peak no higher than
// one pass.
TEST(RecorderVideo, TenMinutesTakeNoMoreMemoryThanOnePass) {
  REQUIRE_DECODER();
  Scratch scratch;
  double shortSeconds = 0, longSeconds = 0;
  const long onePassKb = PeakKb("--fps 5 --video " + scratch / "short.mkv", shortSeconds);
  const long tenMinutesKb = PeakKb("--key-at 600000 --fps 5 --video " + scratch / "long.mkv", longSeconds);
  std::printf("one pass: %ld KB at its peak in %.1f s; ten minutes: %ld KB in %.1f s\n", onePassKb, shortSeconds,
              tenMinutesKb, longSeconds);
  EXPECT_GE(std::stoi("0" + Probe(scratch / "long.mkv")["nb_read_frames"]), 3000 + 5);
  EXPECT_LT(tenMinutesKb, 128 * 1024);
  EXPECT_LT(tenMinutesKb, onePassKb + 8 * 1024) << "kilobytes at the peak, against one pass's";
}

}  // namespace
