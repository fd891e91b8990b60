#include "platform/graphics/private/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/private/BitmapOrientation.h"
#include "platform/graphics/private/ExifOrientation.h"

namespace {

struct TurboJpegDestroyer {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegDestroyer>;

std::string turboMessage(tjhandle handle) { return tjGetErrorStr2(handle); }

bool endsEarly(tjhandle handle) {
    std::string message = turboMessage(handle);
    std::transform(message.begin(), message.end(), message.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return message.find("premature end") != std::string::npos;
}

// TurboJPEG returns -1 for warnings as well as errors, and its error code cannot tell "warnings
// only" from "a warning, then a fatal error". A first pass that stops at the first warning gives
// that warning exactly. A truncated file only draws a warning (the decoder pads the missing rows
// and carries on), but a picture with its lower part missing is not the photo the user chose, so
// that warning fails the decode. Other warnings (stray bytes between segments, say) leave a whole
// picture, so a second pass decodes through them; libjpeg reports only the first warning of a
// pass, so if the second pass ends with a different message, a fatal error came after it.
bool decodeWhole(tjhandle handle, const uint8_t* bytes, size_t length, uint8_t* pixels, size_t width,
                 size_t bytesPerRow, size_t height, TJPF format) {
    auto decode = [&](int flags) {
        return tjDecompress2(handle, bytes, length, pixels, static_cast<int>(width), static_cast<int>(bytesPerRow),
                             static_cast<int>(height), format, TJFLAG_LIMITSCANS | flags);
    };
    if (decode(TJFLAG_STOPONWARNING) == 0) return true;
    if (tjGetErrorCode(handle) == TJERR_FATAL || endsEarly(handle)) return false;
    const std::string firstWarning = turboMessage(handle);
    return decode(0) == 0 || turboMessage(handle) == firstWarning;
}

std::string describeFailure(tjhandle handle) {
    if (endsEarly(handle)) return "JPEG ends early (" + turboMessage(handle) + ")";
    // libjpeg words the features it lacks (hierarchical files, odd precisions or sampling) this way.
    if (turboMessage(handle).starts_with("Unsupported")) return "JPEG is unsupported (" + turboMessage(handle) + ")";
    return "JPEG is damaged (" + turboMessage(handle) + ")";
}

// The scaling factor (at most 1) that passes the test with the shortest longer side; of factors
// giving the same size, the first the decoder lists.
template <typename Covers>
tjscalingfactor smallestFactor(int width, int height, const Covers& covers) {
    tjscalingfactor chosen{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    if (!factors) return chosen;
    const int longest = std::max(width, height);
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        if (factor.num > factor.denom) continue;
        if (covers(factor) && TJSCALED(longest, factor) < TJSCALED(longest, chosen)) chosen = factor;
    }
    return chosen;
}

// The smallest scaling factor whose longer side still reaches longerSide.
tjscalingfactor scalingForLongerSide(int width, int height, size_t longerSide) {
    if (longerSide == 0) return {1, 1};
    const int longest = std::max(width, height);
    return smallestFactor(width, height, [&](tjscalingfactor factor) {
        return static_cast<size_t>(TJSCALED(longest, factor)) >= longerSide;
    });
}

// The smallest scaling factor whose picture (width x height, upright) still covers, on both axes,
// the rectangle it takes when drawn aspect-fit within fitWidth x fitHeight pixels.
tjscalingfactor scalingForFit(int width, int height, size_t fitWidth, size_t fitHeight) {
    const double fit = std::min(static_cast<double>(fitWidth) / width, static_cast<double>(fitHeight) / height);
    // A hair of slack keeps a product such as 4000 x (1125 / 4000) from gaining a pixel.
    constexpr double slack = 1e-6;
    const auto shownWidth = static_cast<int>(std::ceil(width * fit - slack));
    const auto shownHeight = static_cast<int>(std::ceil(height * fit - slack));
    return smallestFactor(width, height, [&](tjscalingfactor factor) {
        return TJSCALED(width, factor) >= shownWidth && TJSCALED(height, factor) >= shownHeight;
    });
}

bool isQuarterTurn(UIImageOrientation orientation) {
    return orientation == UIImageOrientation::left || orientation == UIImageOrientation::right ||
           orientation == UIImageOrientation::leftMirrored || orientation == UIImageOrientation::rightMirrored;
}

bool isStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Calls visit(marker, position) for each segment of the file's header, up to and including the
// first scan's, while visit answers true; the segment's length field starts at position + 2.
// Malformed data ends the walk and is left to the decoder.
template <class Visit>
void walkHeaderSegments(const uint8_t* bytes, size_t length, Visit visit) {
    size_t position = 2;
    while (position + 4 < length && bytes[position] == 0xFF) {
        const uint8_t marker = bytes[position + 1];
        if (marker == 0xFF) {
            ++position;
            continue;
        }
        if (!visit(marker, position) || marker == 0xDA) return;
        position += 2 + (size_t{bytes[position + 2]} << 8 | bytes[position + 3]);
    }
}

// Whether libjpeg must hold the coefficients of the whole full-size image before it can hand out a
// row, scaled or not: progressive files, and files whose first scan carries only some of the
// components.
bool buffersWholeImage(const uint8_t* bytes, size_t length) {
    bool progressive = false;
    bool partialFirstScan = false;
    unsigned components = 0;
    walkHeaderSegments(bytes, length, [&](uint8_t marker, size_t position) {
        if (isStartOfFrame(marker) && position + 9 < length) {
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            components = bytes[position + 9];
        }
        if (marker == 0xDA) partialFirstScan = bytes[position + 4] < components;
        return true;
    });
    return progressive || partialFirstScan;
}

// Whether the file carries Adobe's APP14 segment. Files that carry it (Photoshop's, and libjpeg's
// own) store CMYK inverted, 255 meaning no ink; files without it store the amount of ink.
bool hasAdobeSegment(const uint8_t* bytes, size_t length) {
    bool found = false;
    walkHeaderSegments(bytes, length, [&](uint8_t marker, size_t position) {
        found = marker == 0xEE && position + 9 < length &&
                std::equal(bytes + position + 4, bytes + position + 9, "Adobe");
        return !found;
    });
    return found;
}

// Decodes a CMYK or YCCK file to CMYK and turns the inks into light: each channel is the paper's
// white filtered by its own ink and by the black, the usual conversion without a colour profile.
bool decodeInks(tjhandle handle, const uint8_t* bytes, size_t length, CGImage& target) {
    const size_t width = target.width();
    const size_t height = target.height();
    std::vector<uint8_t> inks(width * height * 4);
    if (!decodeWhole(handle, bytes, length, inks.data(), width, width * 4, height, TJPF_CMYK)) return false;
    const bool inverted = hasAdobeSegment(bytes, length);
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = target.mutableData() + y * target.bytesPerRow();
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* ink = &inks[(y * width + x) * 4];
            const auto lightOf = [inverted](uint8_t value) { return inverted ? value : 255 - value; };
            const unsigned black = lightOf(ink[3]);
            const auto channel = [&](uint8_t value) { return static_cast<uint8_t>((lightOf(value) * black + 127) / 255); };
            uint8_t* pixel = row + x * 4;
            pixel[0] = channel(ink[2]);
            pixel[1] = channel(ink[1]);
            pixel[2] = channel(ink[0]);
            pixel[3] = 255;
        }
    }
    return true;
}

int turboQuality(CGFloat quality) {
    if (!(quality >= 0)) quality = 0;
    if (quality > 1) quality = 1;
    return std::max(1, static_cast<int>(std::lround(quality * 100)));
}

}  // namespace

DecodeResult decodeJpeg(const uint8_t* bytes, size_t length, const DecodeScaling& scaling) {
    TurboJpeg decoder(tjInitDecompress());
    if (!decoder) return {nullptr, "JPEG decoder could not start (" + turboMessage(nullptr) + ")"};
    tjhandle handle = decoder.get();

    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    // The header reader stops at fatal errors only, so a header with its sizes filled in is whole.
    // Data that ends before the frame header reads as a stream of tables alone: success, no sizes.
    const int header = tjDecompressHeader3(handle, bytes, length, &width, &height, &subsampling, &colorspace);
    if (width < 1 || height < 1) {
        if (header == 0 && tjGetErrorCode(handle) == TJERR_FATAL) return {nullptr, "JPEG holds no image"};
        return {nullptr, describeFailure(handle)};
    }

    const auto fullPixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (fullPixels > kMaxDecodedPixels && buffersWholeImage(bytes, length)) {
        return {nullptr, NSStringWithFormat("JPEG is a progressive or multi-scan image of %d x %d pixels, more than "
                                            "the %zu-megapixel limit for such images",
                                            width, height, kMaxDecodedPixels / 1'000'000)};
    }

    const UIImageOrientation orientation = jpegExifOrientation(bytes, length);
    const bool turned = isQuarterTurn(orientation);
    const tjscalingfactor laidOut = scalingForLongerSide(width, height, scaling.longerSide);
    tjscalingfactor factor = laidOut;
    if (scaling.fitWidth > 0 && scaling.fitHeight > 0) {
        const tjscalingfactor shown = turned ? scalingForFit(height, width, scaling.fitWidth, scaling.fitHeight)
                                             : scalingForFit(width, height, scaling.fitWidth, scaling.fitHeight);
        if (TJSCALED(std::max(width, height), shown) < TJSCALED(std::max(width, height), laidOut)) factor = shown;
    }
    const int scaledWidth = TJSCALED(width, factor);
    const int scaledHeight = TJSCALED(height, factor);
    if (static_cast<uint64_t>(scaledWidth) * static_cast<uint64_t>(scaledHeight) > kMaxDecodedPixels) {
        return {nullptr, NSStringWithFormat("JPEG is %d x %d pixels, more than the %zu-megapixel limit", scaledWidth,
                                            scaledHeight, kMaxDecodedPixels / 1'000'000)};
    }

    // The decoder writes every row, padding the missing ones of a truncated file (which then fails).
    auto stored =
        CGImage::createForOverwrite(static_cast<size_t>(scaledWidth), static_cast<size_t>(scaledHeight), kOpaqueBGRA);
    if (!stored) return {nullptr, "JPEG decoder ran out of memory"};
    const bool inks = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    const bool decoded = inks ? decodeInks(handle, bytes, length, *stored)
                              : decodeWhole(handle, bytes, length, stored->mutableData(), stored->width(),
                                            stored->bytesPerRow(), stored->height(), TJPF_BGRA);
    if (!decoded) return {nullptr, describeFailure(handle)};

    auto upright = uprightBitmap(stored, orientation);
    if (!upright) return {nullptr, "JPEG decoder ran out of memory"};
    const auto laidOutWidth = static_cast<CGFloat>(TJSCALED(width, laidOut));
    const auto laidOutHeight = static_cast<CGFloat>(TJSCALED(height, laidOut));
    const CGSize laidOutSize =
        turned ? CGSizeMake(laidOutHeight, laidOutWidth) : CGSizeMake(laidOutWidth, laidOutHeight);
    return {std::move(upright), {}, laidOutSize};
}

std::optional<NSData> encodeJpeg(const CGImage& bitmap, CGFloat quality, std::string& error) {
    if (bitmap.width() > INT_MAX || bitmap.height() > INT_MAX || bitmap.bytesPerRow() > INT_MAX) {
        error = "the image is too large for JPEG";
        return std::nullopt;
    }
    TurboJpeg encoder(tjInitCompress());
    if (!encoder) {
        error = "JPEG encoder could not start (" + turboMessage(nullptr) + ")";
        return std::nullopt;
    }
    const int libjpegQuality = turboQuality(quality);
    // Chroma at half resolution is invisible in photographs but smears thin coloured lines, so the
    // highest qualities keep it at full resolution.
    const int subsampling = libjpegQuality >= 90 ? TJSAMP_444 : TJSAMP_420;

    unsigned char* file = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(encoder.get(), bitmap.data(), static_cast<int>(bitmap.width()),
                                   static_cast<int>(bitmap.bytesPerRow()), static_cast<int>(bitmap.height()),
                                   TJPF_BGRX, &file, &size, subsampling, libjpegQuality, 0);
    std::optional<NSData> data;
    if (status == 0) {
        data = NSData(file, size);
    } else {
        error = turboMessage(encoder.get());
    }
    tjFree(file);
    return data;
}
