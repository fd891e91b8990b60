#include "platform/imaging/private/vImageArguments.h"

#include <string>

#include "platform/foundation/NSLog.h"

namespace {

constexpr vImage_Flags kKnownFlags = kvImageTruncateKernel | kvImageCopyInPlace | kvImageBackgroundColorFill |
                                     kvImageEdgeExtend | kvImageDoNotTile | kvImageGetTempBufferSize |
                                     kvImagePrintDiagnosticsToConsole | kvImageNoAllocate;
constexpr vImage_Flags kEdgeModes =
    kvImageTruncateKernel | kvImageCopyInPlace | kvImageBackgroundColorFill | kvImageEdgeExtend;

bool isValidKernelSize(uint32_t size) { return size % 2 == 1; }

bool fitsInside(const vImage_Buffer& roi, const vImage_Buffer& buffer, vImagePixelCount offsetX,
                vImagePixelCount offsetY) {
    return roi.width <= buffer.width && offsetX <= buffer.width - roi.width && roi.height <= buffer.height &&
           offsetY <= buffer.height - roi.height;
}

bool hasPixels(const vImage_Buffer& buffer) { return buffer.width != 0 && buffer.height != 0; }

bool rowsHoldTheirPixels(const vImage_Buffer& buffer) { return buffer.rowBytes / 4 >= buffer.width; }

// The bytes a buffer's pixels span, from the first pixel to the end of the last row's pixels.
struct ByteRange {
    const uint8_t* begin;
    const uint8_t* end;
};

ByteRange bytesOf(const vImage_Buffer& buffer) {
    const auto* begin = static_cast<const uint8_t*>(buffer.data);
    return {begin, begin + buffer.rowBytes * (buffer.height - 1) + buffer.width * 4};
}

bool overlap(const vImage_Buffer& a, const vImage_Buffer& b) {
    const ByteRange first = bytesOf(a);
    const ByteRange second = bytesOf(b);
    return first.begin < second.end && second.begin < first.end;
}

// The checks of a pass that maps each source pixel to the destination pixel in the same place.
vImage_Error checkSameSizePixels(const vImage_Buffer& src, const vImage_Buffer& dest) {
    if (dest.width != src.width || dest.height != src.height) return kvImageBufferSizeMismatch;
    if (!hasPixels(dest)) return kvImageNoError;
    if (!src.data || !dest.data) return kvImageNullPointerArgument;
    if (!rowsHoldTheirPixels(src) || !rowsHoldTheirPixels(dest)) return kvImageInvalidParameter;
    return kvImageNoError;
}

const char* describe(vImage_Error error) {
    switch (error) {
    case kvImageRoiLargerThanInputBuffer: return "region of interest larger than the input buffer";
    case kvImageInvalidKernelSize: return "invalid kernel size";
    case kvImageMemoryAllocationError: return "memory allocation failed";
    case kvImageNullPointerArgument: return "null pointer argument";
    case kvImageInvalidParameter: return "invalid parameter";
    case kvImageBufferSizeMismatch: return "buffer size mismatch";
    case kvImageUnknownFlagsBit: return "unknown flags bit";
    default: return "error";
    }
}

}  // namespace

vImage_Error vImageCheckBoxConvolveShape(const vImage_Buffer* src, const vImage_Buffer* dest,
                                         vImagePixelCount srcOffsetToROI_X, vImagePixelCount srcOffsetToROI_Y,
                                         uint32_t kernel_height, uint32_t kernel_width, vImage_Flags flags) {
    if (!src || !dest) return kvImageNullPointerArgument;
    if (flags & ~kKnownFlags) return kvImageUnknownFlagsBit;
    if (!isValidKernelSize(kernel_height) || !isValidKernelSize(kernel_width) ||
        uint64_t{kernel_height} * kernel_width > kvImageLargestBoxArea) {
        return kvImageInvalidKernelSize;
    }
    if ((flags & kEdgeModes) != kvImageEdgeExtend) return kvImageInvalidParameter;
    if (!fitsInside(*dest, *src, srcOffsetToROI_X, srcOffsetToROI_Y)) return kvImageRoiLargerThanInputBuffer;
    return kvImageNoError;
}

vImage_Error vImageCheckBoxConvolveThreeTimesShape(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                   uint32_t kernel_height, uint32_t kernel_width, vImage_Flags flags) {
    const vImage_Error error = vImageCheckBoxConvolveShape(src, dest, 0, 0, kernel_height, kernel_width, flags);
    if (error != kvImageNoError) return error;
    if (dest->width != src->width || dest->height != src->height) return kvImageBufferSizeMismatch;
    return kvImageNoError;
}

vImage_Error vImageCheckBoxConvolvePixels(const vImage_Buffer* src, const vImage_Buffer* dest) {
    if (!hasPixels(*dest)) return kvImageNoError;
    if (!src->data || !dest->data) return kvImageNullPointerArgument;
    if (!rowsHoldTheirPixels(*src) || !rowsHoldTheirPixels(*dest)) return kvImageInvalidParameter;
    if (overlap(*src, *dest)) return kvImageInvalidParameter;
    return kvImageNoError;
}

vImage_Error vImageCheckMatrixMultiply(const vImage_Buffer* src, const vImage_Buffer* dest, const int16_t* matrix,
                                       int32_t divisor, vImage_Flags flags) {
    if (!src || !dest || !matrix) return kvImageNullPointerArgument;
    if (flags & ~kKnownFlags) return kvImageUnknownFlagsBit;
    if (divisor == 0) return kvImageInvalidParameter;
    return checkSameSizePixels(*src, *dest);
}

vImage_Error vImageCheckTint(const vImage_Buffer* src, const vImage_Buffer* dest, const uint8_t* color,
                             vImage_Flags flags) {
    if (!src || !dest || !color) return kvImageNullPointerArgument;
    if (flags & ~kKnownFlags) return kvImageUnknownFlagsBit;
    return checkSameSizePixels(*src, *dest);
}

vImage_Error vImageReport(vImage_Error error, vImage_Flags flags, const char* function) {
    if (error < 0 && (flags & kvImagePrintDiagnosticsToConsole)) {
        NSLog("%s: %s (%zd)", function, describe(error), error);
    }
    return error;
}
