/*
 * Turns a stream of whole pictures into GIF frames, holding each one back until a different one
 * comes, since a frame's delay is written ahead of its pixels. AddFrame and Finish set the pending
 * image, Flush picks its rectangle and splits its delay, and WriteImage encodes it against shown_,
 * the picture a viewer has by then. giflib passes the bytes through PassOn to the sink as it makes
 * them. The first failure stays in error_ and stops all later frames. Finish comes last, because
 * it closes the stream.
 */
#include "host/images/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace images {

namespace {

constexpr int kMaxColours = 256;
constexpr int kMaxDelayCs = 0xFFFF;

using Rect = GifEncoder::Rect;

// Reports the full length every time, as giflib takes a shorter count for a write error. The sink
// returns nothing, so a failure of its own does not show here.
int PassOn(GifFileType* gif, const GifByteType* data, int length) {
  (*static_cast<GifSink*>(gif->UserData))(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

// The smallest rectangle holding every pixel that differs; 1x1 at the top
// left when none does (a frame needs at least one pixel).
Rect ChangedRect(const Image& before, const Image& after) {
  // The bounds start inside out, so that the first differing pixel sets all four sides. Changes at
  // (3,1) and (7,4) alone give left 3, top 1, width 5, height 4.
  int left = after.widthPx, right = -1, top = after.heightPx, bottom = -1;
  for (int y = 0; y < after.heightPx; ++y) {
    const Rgb8* a = &before.At(0, y);
    const Rgb8* b = &after.At(0, y);
    if (std::equal(a, a + after.widthPx, b)) continue;
    top = std::min(top, y);
    bottom = y;
    for (int x = 0; x < after.widthPx; ++x) {
      if (!(a[x] == b[x])) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  if (bottom < 0) return Rect{0, 0, 1, 1};
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

std::uint32_t Key(Rgb8 c) { return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue; }

}  // namespace

struct GifEncoder::Writer {
  GifFileType* gif = nullptr;
  ~Writer() {
    if (gif != nullptr) EGifCloseFile(gif, nullptr);
  }
};

GifEncoder::GifEncoder(int widthPx, int heightPx, GifOptions options, GifSink sink)
    : widthPx_(widthPx),
      heightPx_(heightPx),
      writer_(std::make_unique<Writer>()),
      shown_(widthPx, heightPx),
      sink_(std::move(sink)) {
  int code = 0;
  writer_->gif = EGifOpen(&sink_, PassOn, &code);
  if (writer_->gif == nullptr) {
    error_ = std::string("GIF: ") + GifErrorString(code);
    return;
  }
  // The extensions need GIF89a, and giflib writes the version along with the screen descriptor, so
  // it has to be set before that.
  EGifSetGifVersion(writer_->gif, true);
  // No global colour table: every frame brings its own.
  if (EGifPutScreenDesc(writer_->gif, widthPx, heightPx, 8, 0, nullptr) == GIF_ERROR) {
    error_ = std::string("GIF: ") + GifErrorString(writer_->gif->Error);
    return;
  }
  if (options.repeats) {
    static constexpr char kApplication[] = "NETSCAPE2.0";
    // Sub-block 1, then a 16-bit loop count, low byte first, where 0 means without end.
    const std::array<GifByteType, 3> repeatForEver = {1, 0, 0};
    if (EGifPutExtensionLeader(writer_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(writer_->gif, 11, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(writer_->gif, 3, repeatForEver.data()) == GIF_ERROR ||
        EGifPutExtensionTrailer(writer_->gif) == GIF_ERROR) {
      error_ = std::string("GIF: ") + GifErrorString(writer_->gif->Error);
    }
  }
}

// An animation dropped before Finish gets no trailer, which would make the
// part its sink has look like a whole file.
GifEncoder::~GifEncoder() {
  // Closing the handle still sends bytes, so the sink is muted first. The reset is explicit
  // because sink_ is declared after writer_ and would otherwise be destroyed before it.
  sink_ = [](const char*, std::size_t) {};
  writer_.reset();
}

bool GifEncoder::AddFrame(const Image& image, int delayCs) {
  if (!error_.empty()) return false;
  if (image.widthPx != widthPx_ || image.heightPx != heightPx_) {
    error_ = "GIF: a frame of another size";
    return false;
  }
  // With A, A, B at 2 centiseconds each, the second A only raises the pending delay to 4, and B's
  // arrival writes A once.
  if (havePending_ && image == pending_) {
    pendingDelayCs_ += delayCs;
    return true;
  }
  if (havePending_ && !Flush()) return false;
  pending_ = image;
  pendingDelayCs_ = delayCs;
  havePending_ = true;
  return true;
}

// One image descriptor for the rectangle `rect` of `image`, with the
// colours found there as its local colour table. Pixels that a viewer
// already shows become one transparent index (when a table entry is free),
// so that a few changed cells in a wide rectangle cost little.
bool GifEncoder::WriteImage(const Image& image, Rect rect, int delayCs) {
  GifFileType* gif = writer_->gif;
  // Before the first frame shown_ is a blank that no viewer has on screen, so no pixel may count
  // as unchanged.
  const bool overShown = framesWritten_ > 0;
  std::map<std::uint32_t, int> indexOf;
  bool anyUnchanged = false;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      if (overShown && image.At(x, y) == shown_.At(x, y)) {
        anyUnchanged = true;
        continue;
      }
      if (indexOf.emplace(Key(image.At(x, y)), 0).second && indexOf.size() > kMaxColours) {
        error_ = "GIF: more than 256 colours in one frame";
        return false;
      }
    }
  }
  // The transparent index takes a table entry of its own: 255 colours to draw leave room for it,
  // 256 do not.
  const bool transparent = anyUnchanged && indexOf.size() < kMaxColours;
  if (anyUnchanged && !transparent) {  // all 256 entries taken: unchanged pixels spelt out
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
      for (int x = rect.left; x < rect.left + rect.width; ++x) indexOf.emplace(Key(image.At(x, y)), 0);
    }
    if (indexOf.size() > kMaxColours) {
      error_ = "GIF: more than 256 colours in one frame";
      return false;
    }
  }
  const int entries = static_cast<int>(indexOf.size()) + (transparent ? 1 : 0);
  // A GIF colour table has a power of two of entries, at least 2: 5 entries need 3 bits, and the 3
  // spare slots stay black.
  int bits = 1;
  while ((1 << bits) < entries) ++bits;
  std::vector<GifColorType> colours(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
  int next = 0;
  for (auto& [key, index] : indexOf) {
    index = next;
    colours[static_cast<std::size_t>(next++)] = GifColorType{
        static_cast<GifByteType>(key >> 16), static_cast<GifByteType>(key >> 8), static_cast<GifByteType>(key)};
  }
  // The slot after the last real colour, so that no pixel to be drawn can share it.
  const int transparentIndex = transparent ? next : NO_TRANSPARENT_COLOR;

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delayCs;
  control.TransparentColor = transparentIndex;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) != GIF_ERROR;
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  ok = ok && map != nullptr && EGifPutImageDesc(gif, rect.left, rect.top, rect.width, rect.height, false, map) != GIF_ERROR;
  // giflib keeps its own copy of the map, so this one is freed whether or not the descriptor was
  // written.
  GifFreeMapObject(map);
  std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width));
  for (int y = rect.top; ok && y < rect.top + rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const Rgb8 colour = image.At(rect.left + x, y);
      const bool unchanged = transparent && colour == shown_.At(rect.left + x, y);
      line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(unchanged ? transparentIndex : indexOf.find(Key(colour))->second);
    }
    ok = EGifPutLine(gif, line.data(), rect.width) != GIF_ERROR;
  }
  if (!ok) {
    error_ = std::string("GIF: ") + GifErrorString(gif->Error);
    return false;
  }
  ++framesWritten_;
  return true;
}

// Writes the pending image as one frame (the whole picture first, then what
// changed). A delay too long for a frame's 16 bits goes on in frames of one
// unchanged pixel.
bool GifEncoder::Flush() {
  const Rect rect = framesWritten_ == 0 ? Rect{0, 0, widthPx_, heightPx_} : ChangedRect(shown_, pending_);
  int delayLeftCs = pendingDelayCs_;
  int delayCs = std::min(delayLeftCs, kMaxDelayCs);
  if (!WriteImage(pending_, rect, delayCs)) return false;
  // 70000 centiseconds become 65535 and then 4465. The top left pixel is either redrawn in its own
  // colour or left transparent over that same colour, so the picture stands still.
  for (delayLeftCs -= delayCs; delayLeftCs > 0; delayLeftCs -= delayCs) {
    delayCs = std::min(delayLeftCs, kMaxDelayCs);
    if (!WriteImage(pending_, Rect{0, 0, 1, 1}, delayCs)) return false;
  }
  shown_ = pending_;
  havePending_ = false;
  return true;
}

bool GifEncoder::Finish(const Image& image, int delayCs, std::string& error) {
  // Each step runs only while error_ is empty, so the first reason is the one reported. Setting
  // the last image without AddFrame's comparison is what keeps an equal one from being merged.
  if (error_.empty() && havePending_) Flush();
  if (error_.empty() && (image.widthPx != widthPx_ || image.heightPx != heightPx_)) error_ = "GIF: a frame of another size";
  if (error_.empty()) {
    pending_ = image;
    pendingDelayCs_ = delayCs;
    havePending_ = true;
    Flush();
  }
  if (error_.empty()) {
    int code = 0;
    const int closed = EGifCloseFile(writer_->gif, &code);
    // The close has freed the handle; clearing it keeps Writer's destructor from closing it again.
    writer_->gif = nullptr;
    if (closed == GIF_ERROR) error_ = std::string("GIF: ") + GifErrorString(code);
  }
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  return true;
}

}  // namespace images
