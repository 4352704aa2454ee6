// giflib's own decoder for the tests of our GIFs: every frame with its
// rectangle and delay, laid over the ones before as a viewer does.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/images/gif_encoder.h"
#include "host/images/image.h"

namespace gif_test {

using images::GifEncoder;
using images::Image;
using vga::Rgb8;

struct Source {
  const std::string* bytes;
  std::size_t at = 0;
};

inline int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(length), source->bytes->size() - source->at);
  std::memcpy(out, source->bytes->data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

struct DecodedFrame {
  GifEncoder::Rect rect;
  int delayCs = -1;
  int disposal = -1;
  Image shown;  // the picture after this frame, composed as a viewer does
};

struct Decoded {
  int widthPx = 0, heightPx = 0;
  bool loops = false;
  std::vector<DecodedFrame> frames;
};

// giflib's own decoder, then every frame laid over the ones before.
inline Decoded Decode(const std::string& bytes) {
  Source source{&bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&source, ReadBytes, &code);
  Decoded result;
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) return result;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  result.widthPx = gif->SWidth;
  result.heightPx = gif->SHeight;
  Image canvas(gif->SWidth, gif->SHeight);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    for (int e = 0; e < saved.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = saved.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        result.loops = e + 1 < saved.ExtensionBlockCount && saved.ExtensionBlocks[e + 1].ByteCount == 3 &&
                       saved.ExtensionBlocks[e + 1].Bytes[1] == 0 && saved.ExtensionBlocks[e + 1].Bytes[2] == 0;
      }
    }
    DecodedFrame frame;
    const GifImageDesc& desc = saved.ImageDesc;
    frame.rect = {desc.Left, desc.Top, desc.Width, desc.Height};
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delayCs = control.DelayTime;
      frame.disposal = control.DisposalMode;
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    EXPECT_NE(map, nullptr);
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = saved.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;  // the pixel shown before stays
        const GifColorType c = map->Colors[index];
        canvas.At(desc.Left + x, desc.Top + y) = Rgb8{c.Red, c.Green, c.Blue};
      }
    }
    frame.shown = canvas;
    result.frames.push_back(frame);
  }
  DGifCloseFile(gif, &code);
  return result;
}

inline Decoded DecodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return Decode(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

}  // namespace gif_test
