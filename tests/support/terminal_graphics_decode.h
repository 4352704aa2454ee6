// Readers, written from the protocols' own documents, for what the
// terminal graphics encoders send: the kitty graphics protocol's APC
// commands (keys, base64 payload, zlib through zlib's own inflate) and
// sixel (DEC's VT330/VT340 graphics: colour registers in percent, six
// pixel rows a band, '!' repeats, '$' back to the band's start, '-' next
// band).
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace graphics_test {

struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;  // base64, as sent
};

// Every APC G command in `bytes`, in order; the bytes outside them in `rest`.
inline std::vector<KittyCommand> KittyCommands(std::string_view bytes, std::string* rest = nullptr) {
  std::vector<KittyCommand> commands;
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = bytes.find("\x1b_G", at);
    if (rest) rest->append(bytes.substr(at, start == std::string_view::npos ? std::string_view::npos : start - at));
    if (start == std::string_view::npos) break;
    const std::size_t end = bytes.find("\x1b\\", start);
    if (end == std::string_view::npos) break;
    const std::string_view body = bytes.substr(start + 3, end - start - 3);
    const std::size_t semicolon = body.find(';');
    KittyCommand command;
    const std::string_view control = body.substr(0, semicolon);
    std::size_t k = 0;
    while (k < control.size()) {
      std::size_t comma = control.find(',', k);
      if (comma == std::string_view::npos) comma = control.size();
      const std::string_view pair = control.substr(k, comma - k);
      const std::size_t equals = pair.find('=');
      command.keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
      k = comma + 1;
    }
    if (semicolon != std::string_view::npos) command.payload = std::string(body.substr(semicolon + 1));
    commands.push_back(command);
    at = end + 2;
  }
  return commands;
}

inline std::vector<unsigned char> Base64Decoded(std::string_view text) {
  std::vector<unsigned char> out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    int digit;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    else if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    else if (c >= '0' && c <= '9') digit = c - '0' + 52;
    else if (c == '+') digit = 62;
    else if (c == '/') digit = 63;
    else continue;  // '=' padding
    value = value << 6 | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(value >> bits));
    }
  }
  return out;
}

// zlib's inflate of `compressed` into `size` bytes; empty when it fails.
inline std::vector<unsigned char> Inflated(const std::vector<unsigned char>& compressed, std::size_t size) {
  std::vector<unsigned char> out(size);
  uLongf outSize = static_cast<uLongf>(size);
  if (uncompress(out.data(), &outSize, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
      outSize != size) {
    return {};
  }
  return out;
}

struct SixelPicture {
  std::string introducer;   // the DCS parameters before 'q' ("0;1")
  int declaredWidth = 0, declaredHeight = 0;  // raster attributes
  int width = 0, height = 0;                  // as far as pixels were drawn
  std::map<std::pair<int, int>, std::array<int, 3>> pixels;  // (x, y): colour in percent
  std::map<int, std::array<int, 3>> registers;               // percent
  bool terminated = false;                                    // ended by ST
};

inline int Number(std::string_view s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

// The first sixel picture (DCS ... q ... ST) in `bytes`.
inline SixelPicture DecodeSixel(std::string_view bytes) {
  SixelPicture picture;
  const std::size_t start = bytes.find("\x1bP");
  if (start == std::string_view::npos) return picture;
  const std::size_t q = bytes.find('q', start);
  picture.introducer = std::string(bytes.substr(start + 2, q - start - 2));
  std::size_t i = q + 1;
  int x = 0, band = 0, colour = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\x1b') {
      picture.terminated = i + 1 < bytes.size() && bytes[i + 1] == '\\';
      break;
    }
    if (c == '"') {
      ++i;
      Number(bytes, i);
      ++i;
      Number(bytes, i);
      ++i;
      picture.declaredWidth = Number(bytes, i);
      ++i;
      picture.declaredHeight = Number(bytes, i);
      continue;
    }
    if (c == '#') {
      ++i;
      colour = Number(bytes, i);
      if (i < bytes.size() && bytes[i] == ';') {
        ++i;
        const int system = Number(bytes, i);
        std::array<int, 3> rgb{};
        for (int& component : rgb) {
          ++i;
          component = Number(bytes, i);
        }
        if (system == 2) picture.registers[colour] = rgb;
      }
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = Number(bytes, i);
    }
    const char d = bytes[i];
    if (d == '$') {
      x = 0;
    } else if (d == '-') {
      x = 0;
      ++band;
    } else if (d >= '?' && d <= '~') {
      const int bits = d - '?';
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if ((bits >> bit & 1) == 0) continue;
          const int y = band * 6 + bit;
          picture.pixels[{x, y}] = picture.registers[colour];
          picture.width = std::max(picture.width, x + 1);
          picture.height = std::max(picture.height, y + 1);
        }
      }
    }
    ++i;
  }
  return picture;
}

}  // namespace graphics_test
