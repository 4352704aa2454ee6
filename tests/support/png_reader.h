// A PNG file read back with libpng's own decoder, as RGB.
#pragma once

#include <png.h>

#include <string>

#include <gtest/gtest.h>

#include "host/images/image.h"

namespace test {

inline images::Image ReadPng(const std::string& path) {
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  images::Image image;
  EXPECT_NE(png_image_begin_read_from_file(&decoded, path.c_str()), 0) << path;
  decoded.format = PNG_FORMAT_RGB;
  image = images::Image(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
  EXPECT_NE(png_image_finish_read(&decoded, nullptr, image.pixels.data(), 0, nullptr), 0) << path;
  return image;
}

}  // namespace test
