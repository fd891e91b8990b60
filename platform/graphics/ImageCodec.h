#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"

// PNG and JPEG files in and out of the program's bitmaps.
//
// Decoded bitmaps are always upright: a JPEG's EXIF orientation is applied to the pixels, so the
// pictures come back with UIImageOrientation::up. Images with an alpha channel decode to
// kPremultipliedBGRA, images without one to kOpaqueBGRA. Encoding writes what the image shows,
// upright, whatever its orientation.

// The most pixels a decoded bitmap may have (after JPEG scaling): 100 megapixels, 400 MB of BGRA.
// Files that claim more are refused before anything of that size is allocated.
inline constexpr size_t kMaxDecodedPixels = 100'000'000;

// Either a bitmap or a message that says what failed and why.
struct DecodeResult {
    CGImageRef image;
    std::string error;
    // The picture's upright size in pixels as the longer-side rule of DecodeScaling alone decodes
    // it: the size callers lay the picture out by, even where the bitmap came out smaller.
    CGSize size{};

    explicit operator bool() const { return image != nullptr; }
};

// How far a JPEG may be scaled down by the decoder, whose factors run from 1/8 to 1 in eighths
// with sizes rounded up. PNGs always decode at full size.
struct DecodeScaling {
    // The smallest factor whose longer side still reaches this many pixels; 0 decodes whole.
    size_t longerSide = 0;
    // When both are set, the picture is only ever shown aspect-fit within this many pixels
    // (upright), so the bitmap decodes at the smallest factor that still covers the rectangle it
    // takes there on both axes. Its size stays the one the longer-side rule gives.
    size_t fitWidth = 0;
    size_t fitHeight = 0;
};

// Decodes a PNG or JPEG held in memory. A non-zero maxPixelSize lets a JPEG decode at a reduced
// size: the smallest of the decoder's scaling factors whose longer side still reaches
// maxPixelSize, so the result covers that size without paying for the full picture. PNGs always
// decode at full size. Logs nothing; the message is the caller's to show or log.
DecodeResult decodeImage(const uint8_t* bytes, size_t length, size_t maxPixelSize = 0);
DecodeResult decodeImage(const uint8_t* bytes, size_t length, const DecodeScaling& scaling);

// The image as a PNG file, or nothing when it has no bitmap or cannot be encoded (logged).
std::optional<NSData> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);

// The image as a JPEG file; quality runs from 0 (smallest) to 1 (best) and is clamped to that
// range. Transparent parts come out black, as JPEG has no alpha. Nothing when the image has no
// bitmap or cannot be encoded (logged).
std::optional<NSData> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat quality);

// An upright image decoded from PNG or JPEG data, or nullptr with one log line saying why.
std::shared_ptr<UIImage> UIImageWithData(const NSData& data, CGFloat scale = 1, size_t maxPixelSize = 0);

// The same for a file on disk.
std::shared_ptr<UIImage> UIImageWithContentsOfFile(const std::string& path, CGFloat scale = 1,
                                                   size_t maxPixelSize = 0);
// The same with the scaling spelt out; the picture's point size is the decode's size (see
// DecodeResult), whatever size its bitmap came out at.
std::shared_ptr<UIImage> UIImageWithContentsOfFile(const std::string& path, const DecodeScaling& scaling);
