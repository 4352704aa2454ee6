/*
 * Encodes images to PNG in memory and reads them back through libpng, so the pixels are judged by
 * a decoder other than the code under test. A refused image must leave an error and the caller's
 * bytes as they were.
 */
#include "host/images/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

using images::Image;
using vga::Rgb8;

// Read back with libpng's own decoder, as RGB 8-bit.
bool DecodePng(const std::string& bytes, Image& image) {
  // libpng checks the version before it reads the header, and the other fields must start at zero.
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&decoded, bytes.data(), bytes.size()) == 0) return false;
  // Set between the two calls, because the first fills in the file's own format and the second
  // converts to the one requested. Row stride 0 means tightly packed rows, written straight into
  // the pixels.
  decoded.format = PNG_FORMAT_RGB;
  image = Image(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
  return png_image_finish_read(&decoded, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

TEST(VgaPng, DecodesToTheSamePixels) {
  Image odd(3, 2);  // odd width: no row padding may creep in
  odd.At(0, 0) = {4, 8, 12};
  odd.At(1, 0) = {255, 255, 85};
  odd.At(2, 0) = {0, 0, 170};
  odd.At(0, 1) = {40, 81, 121};
  odd.At(2, 1) = {255, 255, 255};
  Image big(720, 400);
  for (int y = 0; y < 400; ++y) {
    // Red wraps at 256, so column 37 gets 259 - 256 = 3.
    for (int x = 0; x < 720; ++x) big.At(x, y) = Rgb8{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y), 3};
  }
  for (const Image* image : {&odd, &big}) {
    std::string bytes, error;
    ASSERT_TRUE(images::EncodePng(*image, bytes, error)) << error;
    ASSERT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    Image decoded;
    ASSERT_TRUE(DecodePng(bytes, decoded));
    EXPECT_EQ(decoded.widthPx, image->widthPx);
    EXPECT_EQ(decoded.heightPx, image->heightPx);
    EXPECT_TRUE(decoded == *image);
  }
}

TEST(VgaPng, AnEmptyImageIsRefusedWithoutOutput) {
  // Filled beforehand so that clearing or partly writing the output would show.
  std::string bytes = "untouched", error;
  EXPECT_FALSE(images::EncodePng(Image(), bytes, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(bytes, "untouched");
}

}  // namespace
