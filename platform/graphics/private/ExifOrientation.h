#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/UIImage.h"

// The orientation recorded in a JPEG's EXIF block (tag 0x0112); up when there is no block, no tag,
// or a value outside 1 to 8.
UIImageOrientation jpegExifOrientation(const uint8_t* bytes, size_t length);
