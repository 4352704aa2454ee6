/*
 * Encodes an image into a PNG held in memory. libpng calls back into AppendData with each piece of
 * output and into OnError on failure, both finding the same PngSink. The caller's string is
 * replaced only once the whole file is there, so a failure leaves it as it was.
 */
#include "host/images/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace images {

namespace {

struct PngSink {
  std::string* out;
  std::string error;
};

void AppendData(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->out->append(reinterpret_cast<const char*>(data), length);
}

// Does nothing, but has to be given: without a flush function libpng falls back on its own, which
// takes the I/O pointer for a FILE.
void NoFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  static_cast<PngSink*>(png_get_error_ptr(png))->error = message;
  // libpng requires that an error handler never returns, so the message is stored before the jump
  // back into Encode.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that libpng may leave by its long jump is a plain pointer
// declared before setjmp, so nothing needs destroying on the way out.
bool Encode(const Image& image, PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (png == nullptr) {
    sink.error = "cannot start the PNG encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The jump target is set only once both structs exist. A later libpng error arrives here as a
  // non-zero setjmp and shares the clean-up, with the message already in the sink.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    if (sink.error.empty()) sink.error = "cannot start the PNG encoder";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, AppendData, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.widthPx), static_cast<png_uint_32>(image.heightPx), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static_assert(sizeof(Rgb8) == 3, "rows are handed to libpng as they lie");
  for (int y = 0; y < image.heightPx; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&image.At(0, y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const Image& image, std::string& out, std::string& error) {
  if (image.widthPx <= 0 || image.heightPx <= 0) {
    error = "an empty image has no PNG";
    return false;
  }
  std::string bytes;
  PngSink sink{&bytes, {}};
  if (!Encode(image, sink)) {
    error = "PNG: " + sink.error;
    return false;
  }
  out = std::move(bytes);
  return true;
}

}  // namespace images
