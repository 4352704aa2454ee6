// A card's pictures of a run: a PNG of one moment (the exit, or a given
// time) and an animated GIF of the whole run, a frame every 20 ms of
// virtual time, written to its file as the run goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/output/output_file.h"
#include "frontends/recorder/record_run.h"
#include "host/vga/card.h"
#include "host/images/gif_encoder.h"
#include "host/images/image.h"
#include "host/images/png_encoder.h"
#include "host/vga/rasteriser.h"

namespace recorder {

constexpr std::int64_t kGifFrameUs = 20000;    // 50 frames a second
constexpr int kGifFrameCs = 2;
constexpr int kGifLastFrameCs = 100;           // the final screen, for viewers that loop anyway

class Pictures final : public RunWatcher {
 public:
  // Which pictures, as `card` draws them: a PNG when `png`, a GIF into `gif`
  // when it is not null (it must outlive these pictures).
  Pictures(const Options& options, const vga::Card& card, bool png, output::ByteSink* gif);
  ~Pictures() override;

  void Started(model::Machine& machine, model::VirtualClock& clock) override;
  void Ended(const model::Machine& machine, std::int64_t endUs) override;

  // After the run: the PNG's bytes, and the GIF's last frames written; false
  // with one line in `error`.
  bool Png(std::string& out, std::string& error);
  // The PNG's picture, valid until the next call.
  const images::Image& PngPicture();
  bool FinishGif(std::string& error);

 private:
  struct Moment {
    vga::ScreenState state;
    std::int64_t frameNumber = 0;
  };
  std::int64_t Passed(std::int64_t us);
  std::int64_t NextMoment() const;
  void AddGifFrame(const vga::ScreenState& state, std::int64_t us);
  // Drawn into picture_, which stays valid until the next call.
  const images::Image& Picture(const Moment& moment);

  const vga::Card& card_;
  images::ScaleOptions scale_;
  // Reused for every picture: a frame's worth of memory allocated and freed
  // 50 times a virtual second made glibc give it back to the kernel and
  // take it again each time.
  vga::Frame frame_;
  images::Image picture_;
  const model::Machine* machine_ = nullptr;
  std::optional<std::int64_t> pngAtUs_;  // set when a PNG is wanted; kNoMoment: the exit
  std::optional<Moment> pngMoment_;
  std::unique_ptr<images::GifEncoder> gif_;
  std::int64_t nextGifUs_ = 0;
  // The GIF frame not yet handed to the encoder: its picture is drawn once,
  // and lengthened while the moments after it would draw the same.
  std::optional<Moment> pending_;
  int pendingCs_ = 0;
  std::optional<Moment> last_;  // the GIF's final frame
};

}  // namespace recorder
