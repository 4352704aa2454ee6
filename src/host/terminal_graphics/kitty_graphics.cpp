#include "host/terminal_graphics/kitty_graphics.h"

#include <zlib.h>

namespace terminal_graphics {

namespace {

constexpr std::size_t kChunkBytes = 4096;  // of base64, as the protocol allows at most

void AppendBase64(const unsigned char* data, std::size_t size, std::string& out) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const unsigned value = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    out += kDigits[value >> 18];
    out += kDigits[(value >> 12) & 63];
    out += kDigits[(value >> 6) & 63];
    out += kDigits[value & 63];
  }
  if (i < size) {
    const unsigned value = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
    out += kDigits[value >> 18];
    out += kDigits[(value >> 12) & 63];
    out += i + 1 < size ? kDigits[(value >> 6) & 63] : '=';
    out += '=';
  }
}

std::string Compressed(const unsigned char* rgb, std::size_t size) {
  uLongf compressedSize = compressBound(static_cast<uLong>(size));
  std::vector<unsigned char> compressed(compressedSize);
  // Level 1: the pictures are flat colours, which the fastest level packs
  // nearly as well as the best.
  compress2(compressed.data(), &compressedSize, rgb, static_cast<uLong>(size), 1);
  std::string encoded;
  encoded.reserve((compressedSize + 2) / 3 * 4);
  AppendBase64(compressed.data(), compressedSize, encoded);
  return encoded;
}

// The control keys, then the pixels, compressed and encoded, in chunks.
void AppendTransfer(const std::string& keys, const std::string& encoded, std::string& out) {
  for (std::size_t offset = 0; offset < encoded.size(); offset += kChunkBytes) {
    const bool more = offset + kChunkBytes < encoded.size();
    out += "\x1b_G";
    if (offset == 0) {
      out += keys;
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(encoded, offset, kChunkBytes);
    out += "\x1b\\";
  }
}

void AppendEdit(const unsigned char* rgb, int widthPx, int heightPx, int xPx, int yPx, std::string& out) {
  const std::size_t rowBytes = static_cast<std::size_t>(widthPx) * 3;
  const std::string encoded = Compressed(rgb, rowBytes * heightPx);
  // kitty (0.26) takes an edit sent in more than one chunk for a new image
  // of the edit's size: an edit goes in one chunk, in strips where needed
  // (one row of 80 cells of 9 pixels fits, even uncompressed).
  if (encoded.size() > kChunkBytes && heightPx > 1) {
    const int upper = heightPx / 2;
    AppendEdit(rgb, widthPx, upper, xPx, yPx, out);
    AppendEdit(rgb + rowBytes * upper, widthPx, heightPx - upper, xPx, yPx + upper, out);
    return;
  }
  AppendTransfer("a=f,q=2,f=24,o=z,r=1,i=" + std::to_string(kKittyImageId) + ",s=" + std::to_string(widthPx) +
                     ",v=" + std::to_string(heightPx) + ",x=" + std::to_string(xPx) + ",y=" + std::to_string(yPx),
                 encoded, out);
}

}  // namespace

void AppendKittyImage(const std::vector<unsigned char>& rgb, int widthPx, int heightPx, std::string& out) {
  AppendTransfer("a=T,q=2,f=24,o=z,s=" + std::to_string(widthPx) + ",v=" + std::to_string(heightPx) +
                     ",i=" + std::to_string(kKittyImageId) + ",p=1,C=1,z=-1",
                 Compressed(rgb.data(), rgb.size()), out);
}

void AppendKittyEdit(const std::vector<unsigned char>& rgb, int widthPx, int heightPx, int xPx, int yPx,
                     std::string& out) {
  AppendEdit(rgb.data(), widthPx, heightPx, xPx, yPx, out);
}

namespace {
void AppendDelete(std::uint32_t id, std::string& out) {
  out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}
}  // namespace

void AppendKittyDelete(std::string& out) { AppendDelete(kKittyImageId, out); }

void AppendKittyProbe(std::string& out) {
  const unsigned char black[3] = {0, 0, 0};
  const std::string pixel = Compressed(black, sizeof black);
  const std::string query = std::to_string(kKittyQueryId);
  const std::string probe = std::to_string(kKittyEditProbeId);
  AppendTransfer("a=q,t=d,f=24,o=z,s=1,v=1,i=" + query, pixel, out);
  AppendTransfer("a=t,q=2,t=d,f=24,o=z,s=1,v=1,i=" + probe, pixel, out);
  AppendTransfer("a=f,r=1,t=d,f=24,o=z,s=1,v=1,x=0,y=0,i=" + probe, pixel, out);
  AppendDelete(kKittyEditProbeId, out);
}

}  // namespace terminal_graphics
