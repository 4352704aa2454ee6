#include "host/terminal_graphics/sixel_graphics.h"

#include <sixel.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace terminal_graphics {

namespace {

int Append(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return 0;
}

// Owns one libsixel object.
template <typename T, void (*Unref)(T*)>
struct Held {
  T* object = nullptr;
  ~Held() {
    if (object != nullptr) Unref(object);
  }
};

}  // namespace

bool AppendSixel(const std::vector<unsigned char>& rgb, int widthPx, int heightPx, std::string& out) {
  // The picture's own palette, in the order colours first appear.
  std::vector<unsigned char> indexed(static_cast<std::size_t>(widthPx) * heightPx);
  std::vector<unsigned char> palette;
  std::unordered_map<std::uint32_t, unsigned char> indexOf;
  for (std::size_t i = 0; i < indexed.size(); ++i) {
    const std::uint32_t colour = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    auto [entry, added] = indexOf.try_emplace(colour, static_cast<unsigned char>(indexOf.size()));
    if (added) {
      if (indexOf.size() > kSixelMaxColours) return false;
      palette.insert(palette.end(), {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    }
    indexed[i] = entry->second;
  }

  Held<sixel_dither_t, sixel_dither_unref> dither;
  Held<sixel_output_t, sixel_output_unref> output;
  std::string encoded;
  if (SIXEL_FAILED(sixel_dither_new(&dither.object, static_cast<int>(indexOf.size()), nullptr))) return false;
  sixel_dither_set_palette(dither.object, palette.data());
  sixel_dither_set_pixelformat(dither.object, SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_diffusion_type(dither.object, SIXEL_DIFFUSE_NONE);
  if (SIXEL_FAILED(sixel_output_new(&output.object, Append, &encoded, nullptr))) return false;
  // The DCS introducer is this one's own, with P2=1: libsixel's has no way
  // to ask for the transparent background without a transparent colour
  // among the pixels. Without its envelope libsixel starts at the final
  // "q" and ends before the string terminator.
  sixel_output_set_skip_dcs_envelope(output.object, 1);
  if (SIXEL_FAILED(sixel_encode(indexed.data(), widthPx, heightPx, 0, dither.object, output.object))) return false;
  out += "\x1bP0;1";
  out += encoded;
  out += "\x1b\\";
  return true;
}

}  // namespace terminal_graphics
