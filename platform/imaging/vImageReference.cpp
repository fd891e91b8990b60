/*
 * Plain per-pixel versions of the box convolution, matrix multiply and tint filters on four-byte
 * pixels, using no vector code. Each public function first checks its arguments through the
 * vImageCheck helpers. It returns 0 at once when only a temporary buffer size is asked for.
 * Otherwise it runs a loop that computes every destination byte directly. The box blur reads past
 * the source's edges by clamping coordinates to the nearest edge pixel. The three-pass blur runs
 * the single pass three times through two temporary buffers of the source's size.
 */
#include "platform/imaging/vImageReference.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/imaging/private/vImageArguments.h"

namespace {

// Pixels are four bytes and rows are rowBytes apart, so any padding at the end of a row is never
// read.
const uint8_t* pixelAt(const vImage_Buffer& buffer, uint64_t x, uint64_t y) {
    return static_cast<const uint8_t*>(buffer.data) + y * buffer.rowBytes + x * 4;
}

uint8_t* mutablePixelAt(const vImage_Buffer& buffer, uint64_t x, uint64_t y) {
    return static_cast<uint8_t*>(buffer.data) + y * buffer.rowBytes + x * 4;
}

// The source coordinate that edge extension reads for a position that may lie beyond either edge.
uint64_t clampToEdge(int64_t position, uint64_t size) {
    // Positions before the start read index 0 and those past the end read the last: position -2
    // with size 10 gives 0, and position 12 gives 9.
    return static_cast<uint64_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(size) - 1));
}

void boxConvolve(const vImage_Buffer& src, const vImage_Buffer& dest, vImagePixelCount offsetX,
                 vImagePixelCount offsetY, uint32_t kernelHeight, uint32_t kernelWidth) {
    // For odd sizes the window is exactly kernelHeight by kernelWidth around the centre: height 5
    // gives radius 2, rows -2 through 2.
    const int64_t radiusY = kernelHeight / 2;
    const int64_t radiusX = kernelWidth / 2;
    const uint64_t area = uint64_t{kernelHeight} * kernelWidth;
    for (uint64_t y = 0; y < dest.height; ++y) {
        for (uint64_t x = 0; x < dest.width; ++x) {
            // The offsets place the destination inside the source, so destination (0, 0) is
            // centred on source (offsetX, offsetY).
            const auto centreX = static_cast<int64_t>(x + offsetX);
            const auto centreY = static_cast<int64_t>(y + offsetY);
            for (int channel = 0; channel < 4; ++channel) {
                uint64_t sum = 0;
                for (int64_t j = -radiusY; j <= radiusY; ++j) {
                    for (int64_t i = -radiusX; i <= radiusX; ++i) {
                        sum += pixelAt(src, clampToEdge(centreX + i, src.width),
                                       clampToEdge(centreY + j, src.height))[channel];
                    }
                }
                // Adding half the area before dividing rounds the mean to nearest: a 3 x 3 window
                // summing to 1000 gives (1000 + 4) / 9 = 111.
                mutablePixelAt(dest, x, y)[channel] = static_cast<uint8_t>((sum + area / 2) / area);
            }
        }
    }
}

void matrixMultiply(const vImage_Buffer& src, const vImage_Buffer& dest, const int16_t* matrix, int32_t divisor,
                    const int16_t* preBias, const int32_t* postBias) {
    for (uint64_t y = 0; y < dest.height; ++y) {
        for (uint64_t x = 0; x < dest.width; ++x) {
            const uint8_t* in = pixelAt(src, x, y);
            // Widened to 64 bits so that adding the pre-bias, multiplying by an int16 entry and
            // summing four products with the post-bias cannot overflow.
            const int64_t source[4] = {in[0], in[1], in[2], in[3]};
            uint8_t result[4];
            for (int d = 0; d < 4; ++d) {
                int64_t sum = postBias ? postBias[d] : 0;
                for (int s = 0; s < 4; ++s) sum += (source[s] + (preBias ? preBias[s] : 0)) * matrix[s * 4 + d];
                // The division truncates toward zero before the clamp: a sum of -300 with divisor
                // 2 gives -150, then 0.
                result[d] = static_cast<uint8_t>(std::clamp<int64_t>(sum / divisor, 0, 255));
            }
            std::copy(result, result + 4, mutablePixelAt(dest, x, y));
        }
    }
}

// x * y / 255 rounded to the nearest, for bytes, in the exact integer form drawing libraries use.
uint32_t multiplyBytes(uint32_t x, uint32_t y) {
    // Adding 0x80, and then t >> 8, before the last shift rounds to nearest: 255 * 255 gives t
    // 65153, and (65153 + 254) >> 8 = 255; 128 * 128 gives t 16512, and (16512 + 64) >> 8 = 64.
    const uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

void tint(const vImage_Buffer& src, const vImage_Buffer& dest, const uint8_t* color, bool opaqueResult) {
    for (uint64_t y = 0; y < dest.height; ++y) {
        for (uint64_t x = 0; x < dest.width; ++x) {
            const uint8_t* in = pixelAt(src, x, y);
            uint8_t result[4];
            for (int c = 0; c < 4; ++c) {
                // Every channel, including channel 3, is the colour plus the source scaled by 255
                // - color[3], capped at 255: color[3] 255 replaces the pixel with the colour, and
                // color[3] 0 adds the colour to the pixel.
                result[c] = static_cast<uint8_t>(std::min<uint32_t>(255, color[c] + multiplyBytes(in[c], 255u - color[3])));
            }
            // Overrides the computed channel 3.
            if (opaqueResult) result[3] = 255;
            std::copy(result, result + 4, mutablePixelAt(dest, x, y));
        }
    }
}

}  // namespace

vImage_Error vImageBoxConvolve_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest, void*,
                                                  vImagePixelCount srcOffsetToROI_X,
                                                  vImagePixelCount srcOffsetToROI_Y, uint32_t kernel_height,
                                                  uint32_t kernel_width, const uint8_t*, vImage_Flags flags) {
    constexpr const char* function = "vImageBoxConvolve_ARGB8888_Reference";
    vImage_Error error = vImageCheckBoxConvolveShape(src, dest, srcOffsetToROI_X, srcOffsetToROI_Y, kernel_height,
                                                     kernel_width, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    // Only the shape has been checked at this point, so a size query needs no pixels; the pixel
    // check runs only for real calls.
    if (flags & kvImageGetTempBufferSize) return 0;
    error = vImageCheckBoxConvolvePixels(src, dest);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    boxConvolve(*src, *dest, srcOffsetToROI_X, srcOffsetToROI_Y, kernel_height, kernel_width);
    return kvImageNoError;
}

vImage_Error vImageBoxConvolveThreeTimes_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                            uint32_t kernel_height, uint32_t kernel_width,
                                                            vImageRowsFinisher finish, void* context,
                                                            vImage_Flags flags) {
    constexpr const char* function = "vImageBoxConvolveThreeTimes_ARGB8888_Reference";
    vImage_Error error = vImageCheckBoxConvolveThreeTimesShape(src, dest, kernel_height, kernel_width, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    if (flags & kvImageGetTempBufferSize) return 0;
    error = vImageCheckBoxConvolvePixels(src, dest);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    // Tightly packed temporaries with rowBytes width * 4. The passes use offset 0, so each
    // intermediate image keeps the source's size.
    std::vector<uint8_t> firstPixels(src->width * 4 * src->height);
    std::vector<uint8_t> secondPixels(firstPixels.size());
    const vImage_Buffer first{firstPixels.data(), src->height, src->width, src->width * 4};
    const vImage_Buffer second{secondPixels.data(), src->height, src->width, src->width * 4};
    boxConvolve(*src, first, 0, 0, kernel_height, kernel_width);
    boxConvolve(first, second, 0, 0, kernel_height, kernel_width);
    boxConvolve(second, *dest, 0, 0, kernel_height, kernel_width);
    // The finisher runs once, after all three passes, on the whole destination.
    if (finish) finish(context, dest);
    return kvImageNoError;
}

vImage_Error vImageMatrixMultiply_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                     const int16_t matrix[16], int32_t divisor,
                                                     const int16_t* pre_bias, const int32_t* post_bias,
                                                     vImage_Flags flags) {
    const vImage_Error error = vImageCheckMatrixMultiply(src, dest, matrix, divisor, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, "vImageMatrixMultiply_ARGB8888_Reference");
    if (flags & kvImageGetTempBufferSize) return 0;
    matrixMultiply(*src, *dest, matrix, divisor, pre_bias, post_bias);
    return kvImageNoError;
}

vImage_Error vImageTint_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest, const uint8_t color[4],
                                           bool opaqueResult, vImage_Flags flags) {
    const vImage_Error error = vImageCheckTint(src, dest, color, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, "vImageTint_ARGB8888_Reference");
    if (flags & kvImageGetTempBufferSize) return 0;
    tint(*src, *dest, color, opaqueResult);
    return kvImageNoError;
}
