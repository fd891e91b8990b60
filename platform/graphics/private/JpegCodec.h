#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodec.h"

// JPEG in memory to an upright kOpaqueBGRA bitmap, scaled down in the decoder as far as the
// scaling allows (see DecodeScaling).
DecodeResult decodeJpeg(const uint8_t* bytes, size_t length, const DecodeScaling& scaling);

// A bitmap to JPEG at a quality from 0 to 1 (clamped). Premultiplied colour is written as it is,
// which puts transparent parts over black. On failure error says why.
std::optional<NSData> encodeJpeg(const CGImage& bitmap, CGFloat quality, std::string& error);
