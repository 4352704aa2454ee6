// PNG files of images, through libpng: 8-bit RGB, no interlace, no
// ancillary chunks, so that the same image always gives the same bytes.
#pragma once

#include <string>

#include "host/images/image.h"

namespace images {

// The PNG file's bytes in `out`; false with one line in `error` on failure.
bool EncodePng(const Image& image, std::string& out, std::string& error);

}  // namespace images
