#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodec.h"

// PNG in memory to a bitmap: every colour type and bit depth, interlaced or not, with tRNS
// transparency, to premultiplied BGRA (kOpaqueBGRA when the file has no alpha).
DecodeResult decodePng(const uint8_t* bytes, size_t length);

// A bitmap to PNG: 8-bit RGBA with straight alpha, or RGB for a bitmap without alpha. On failure
// error says why.
std::optional<NSData> encodePng(const CGImage& bitmap, std::string& error);
