/*
 * Allocates pixel buffers, and moves premultiplied 32-bit BGRA pixels between those buffers and
 * CGImage objects. vImageBuffer_Init checks its arguments and rounds each row up to a multiple of
 * 64 bytes. Unless kvImageNoAllocate is set, it also allocates the pixels with that alignment.
 * vImageBuffer_InitWithCGImage calls it and then copies the image in row by row.
 * vImageCreateCGImageFromBuffer either hands the buffer's pixels to a new image or copies them
 * into one. The helper fail logs its reason only when kvImagePrintDiagnosticsToConsole is set.
 */
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/foundation/NSLog.h"
#include "platform/imaging/vImage.h"
#include "platform/imaging/private/vImageArguments.h"

namespace {

// Rows begin on 64-byte boundaries: aligned_alloc gets this alignment and rowBytes is always a
// multiple of it, so every row starts aligned.
constexpr size_t kRowAlignment = 64;
// vImageBuffer_Init and vImageCreateCGImageFromBuffer accept only these flags; any other bit makes
// them return kvImageUnknownFlagsBit.
constexpr vImage_Flags kBufferFlags = kvImageNoAllocate | kvImagePrintDiagnosticsToConsole | kvImageDoNotTile;

// The one layout the conversions handle: 8-bit channels, 32-bit pixels and kPremultipliedBGRA; any
// other format is rejected with kvImageInvalidParameter and a description of it.
bool isPremultipliedBGRA(const vImage_CGImageFormat& format) {
    return format.bitsPerComponent == 8 && format.bitsPerPixel == 32 && format.bitmapInfo == kPremultipliedBGRA;
}

// Has the release callback's signature, so adopted pixels that vImageBuffer_Init got from
// aligned_alloc are freed with std::free; the user data is ignored.
void freePixels(void*, void* pixels) { std::free(pixels); }

// Returns error unchanged, so a caller can log and return, or log and store, in one expression.
vImage_Error fail(vImage_Error error, vImage_Flags flags, const char* function, const std::string& reason) {
    if (flags & kvImagePrintDiagnosticsToConsole) NSLog("%s: %s (%zd)", function, reason, error);
    return error;
}

std::string describe(const vImage_CGImageFormat& format) {
    return NSStringWithFormat("unsupported format: %u bits per component, %u bits per pixel, bitmap info 0x%x",
                              format.bitsPerComponent, format.bitsPerPixel, format.bitmapInfo);
}

}  // namespace

vImage_Error vImageBuffer_Init(vImage_Buffer* buffer, vImagePixelCount height, vImagePixelCount width,
                               uint32_t bitsPerPixel, vImage_Flags flags) {
    constexpr const char* function = "vImageBuffer_Init";
    if (!buffer) return vImageReport(kvImageNullPointerArgument, flags, function);
    if (flags & ~kBufferFlags) return vImageReport(kvImageUnknownFlagsBit, flags, function);
    if (height == 0 || width == 0 || bitsPerPixel == 0) return vImageReport(kvImageInvalidParameter, flags, function);
    // Sizes are capped at half of size_t's range, so neither a row's bit count nor rowBytes *
    // height can wrap.
    constexpr size_t largest = std::numeric_limits<size_t>::max() / 2;
    // Comparing width with largest / bitsPerPixel before multiplying keeps width * bitsPerPixel
    // from overflowing.
    if (width > largest / bitsPerPixel) return vImageReport(kvImageInvalidParameter, flags, function);
    // Bits round up to whole bytes, then bytes round up to the alignment: width 10 at 32 bits is
    // 320 bits, 40 bytes, rowBytes 64; width 17 is 68 bytes, rowBytes 128.
    const size_t rowBytes = ((width * bitsPerPixel + 7) / 8 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    // rowBytes is at least 64 here, so the division is defined.
    if (height > largest / rowBytes) return vImageReport(kvImageInvalidParameter, flags, function);
    // With kvImageNoAllocate the caller supplies buffer->data, which is left as it is; only the
    // geometry below is written.
    if (!(flags & kvImageNoAllocate)) {
        void* pixels = std::aligned_alloc(kRowAlignment, rowBytes * height);
        // On failure nothing in the buffer has been changed yet.
        if (!pixels) return vImageReport(kvImageMemoryAllocationError, flags, function);
        buffer->data = pixels;
    }
    buffer->height = height;
    buffer->width = width;
    buffer->rowBytes = rowBytes;
    return kvImageNoError;
}

vImage_Error vImageBuffer_InitWithCGImage(vImage_Buffer* buffer, vImage_CGImageFormat* format, const CGFloat*,
                                          const CGImageRef& image, vImage_Flags flags) {
    constexpr const char* function = "vImageBuffer_InitWithCGImage";
    if (!buffer || !format || !image) return vImageReport(kvImageNullPointerArgument, flags, function);
    // kvImageNoAllocate is refused here because the copy below writes into memory that
    // vImageBuffer_Init must allocate.
    if (flags & ~(kvImagePrintDiagnosticsToConsole | kvImageDoNotTile)) {
        return vImageReport(kvImageUnknownFlagsBit, flags, function);
    }
    if (!isPremultipliedBGRA(*format)) return fail(kvImageInvalidParameter, flags, function, describe(*format));
    // On success buffer->data is new memory from aligned_alloc, owned by the caller.
    const vImage_Error error = vImageBuffer_Init(buffer, image->height(), image->width(), 32, flags);
    if (error != kvImageNoError) return error;
    auto* pixels = static_cast<uint8_t*>(buffer->data);
    for (size_t y = 0; y < image->height(); ++y) {
        // Copied a row at a time because buffer rows are padded to 64 bytes while only width * 4
        // bytes of each are pixels; the padding is left uninitialised.
        std::memcpy(pixels + y * buffer->rowBytes, image->pixel(0, y), image->width() * 4);
    }
    return kvImageNoError;
}

CGImageRef vImageCreateCGImageFromBuffer(const vImage_Buffer* buffer, const vImage_CGImageFormat* format,
                                         void (*callback)(void* userData, void* bufferData), void* userData,
                                         vImage_Flags flags, vImage_Error* error) {
    constexpr const char* function = "vImageCreateCGImageFromBuffer";
    // Stores the code only when the caller gave somewhere to put it; otherwise failure shows only
    // as a null return.
    const auto result = [error](vImage_Error code) {
        if (error) *error = code;
    };
    if (!buffer || !format || !buffer->data) {
        result(vImageReport(kvImageNullPointerArgument, flags, function));
        return nullptr;
    }
    if (flags & ~kBufferFlags) {
        result(vImageReport(kvImageUnknownFlagsBit, flags, function));
        return nullptr;
    }
    if (!isPremultipliedBGRA(*format)) {
        result(fail(kvImageInvalidParameter, flags, function, describe(*format)));
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(buffer->data);
    std::shared_ptr<CGImage> image;
    // With kvImageNoAllocate the image takes the buffer's pixels without copying, and
    // CGImage::adopt gets the caller's callback or, when there is none, freePixels as the release
    // function.
    if (flags & kvImageNoAllocate) {
        image = CGImage::adopt(pixels, buffer->width, buffer->height, buffer->rowBytes, format->bitmapInfo,
                               callback ? callback : freePixels, userData);
    } else if (buffer->rowBytes / 4 >= buffer->width) {
        image = CGImage::copyOf(pixels, buffer->width, buffer->height, buffer->rowBytes, format->bitmapInfo);
    }
    if (!image) {
        // Also reached when adopt or copyOf produce no image.
        result(fail(kvImageInvalidParameter, flags, function, "the buffer cannot hold a bitmap of its size"));
        return nullptr;
    }
    result(kvImageNoError);
    return image;
}
