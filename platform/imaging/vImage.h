#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

// Pixel buffers and the two pixel kernels the blur routine runs on them: an edge-extended box
// convolution and an integer colour-matrix multiply. Pixels are four 8-bit channels; the kernels
// treat the four bytes of a pixel alike, so the "ARGB8888" names work on this program's premultiplied
// blue, green, red, alpha bitmaps unchanged.
//
// Unless the flags include kvImageDoNotTile, the kernels split a large destination into bands of
// rows and run them on one thread per processor the process may use; the result is the same bytes
// either way. The threads start on first use and stop when the process exits.

using vImagePixelCount = unsigned long;
using vImage_Error = ssize_t;
using vImage_Flags = uint32_t;

struct vImage_Buffer {
    void* data;
    vImagePixelCount height;
    vImagePixelCount width;
    size_t rowBytes;
};

inline constexpr vImage_Error kvImageNoError = 0;
inline constexpr vImage_Error kvImageRoiLargerThanInputBuffer = -21766;
inline constexpr vImage_Error kvImageInvalidKernelSize = -21767;
inline constexpr vImage_Error kvImageMemoryAllocationError = -21771;
inline constexpr vImage_Error kvImageNullPointerArgument = -21772;
inline constexpr vImage_Error kvImageInvalidParameter = -21773;
inline constexpr vImage_Error kvImageBufferSizeMismatch = -21774;
inline constexpr vImage_Error kvImageUnknownFlagsBit = -21775;

inline constexpr vImage_Flags kvImageNoFlags = 0;
inline constexpr vImage_Flags kvImageTruncateKernel = 1;
inline constexpr vImage_Flags kvImageCopyInPlace = 2;
inline constexpr vImage_Flags kvImageBackgroundColorFill = 4;
inline constexpr vImage_Flags kvImageEdgeExtend = 8;
inline constexpr vImage_Flags kvImageDoNotTile = 16;
inline constexpr vImage_Flags kvImageGetTempBufferSize = 128;
inline constexpr vImage_Flags kvImagePrintDiagnosticsToConsole = 256;
inline constexpr vImage_Flags kvImageNoAllocate = 512;

// Describes how a bitmap's pixels are laid out. Only 8 bits per component, 32 bits per pixel with
// bitmap info kPremultipliedBGRA (0x2002) is supported; colorSpace, decode and renderingIntent are
// carried along and not interpreted.
struct vImage_CGImageFormat {
    uint32_t bitsPerComponent;
    uint32_t bitsPerPixel;
    void* colorSpace;
    uint32_t bitmapInfo;
    uint32_t version;
    const double* decode;
    int renderingIntent;
};

// Fills in the buffer's fields for height x width pixels of bitsPerPixel bits, with rows padded to a
// multiple of 64 bytes, and allocates the pixels with malloc (the caller frees them with free). With
// kvImageNoAllocate only height, width and rowBytes are set; data is left as the caller had it.
vImage_Error vImageBuffer_Init(vImage_Buffer* buffer, vImagePixelCount height, vImagePixelCount width,
                               uint32_t bitsPerPixel, vImage_Flags flags);

// Allocates a buffer the size of the image (as vImageBuffer_Init does) and copies the image's pixels
// into it. The background colour only matters for formats without alpha, which are not supported.
// With kvImagePrintDiagnosticsToConsole a failure also logs one line.
vImage_Error vImageBuffer_InitWithCGImage(vImage_Buffer* buffer, vImage_CGImageFormat* format,
                                          const CGFloat* backgroundColor, const CGImageRef& image,
                                          vImage_Flags flags);

// Makes a bitmap from the buffer's pixels. Without kvImageNoAllocate the pixels are copied and the
// callback is not used. With it the bitmap adopts the pixels without a copy, and when the bitmap goes
// away callback(userData, buffer->data) runs once (free(buffer->data) when callback is null); the
// buffer's rowBytes must then be a multiple of 4. Returns nullptr and sets *error (when error is not
// null) on failure, in which case the caller still owns the pixels.
CGImageRef vImageCreateCGImageFromBuffer(const vImage_Buffer* buffer, const vImage_CGImageFormat* format,
                                         void (*callback)(void* userData, void* bufferData), void* userData,
                                         vImage_Flags flags, vImage_Error* error);

// Averages each pixel over a kernel_height x kernel_width box centred on it (both sizes odd):
// every channel becomes (sum + area / 2) / area. The box is centred on source pixel
// (x + srcOffsetToROI_X, y + srcOffsetToROI_Y) for destination pixel (x, y).
//
// Only kvImageEdgeExtend is supported as the edge mode (pixels beyond an edge of the source repeat
// the edge pixel, however far the box reaches); any other edge mode, or none, gives
// kvImageInvalidParameter, and backgroundColor is unused. Even or zero sizes, and boxes of 2^56
// pixels or more, give kvImageInvalidKernelSize. The region dest describes must lie inside src
// (kvImageRoiLargerThanInputBuffer otherwise) and dest must not overlap src. With
// kvImageGetTempBufferSize the call only returns the number of scratch bytes a real call with the
// same arguments and flags needs (tiling needs scratch for every band, so the answer depends on
// kvImageDoNotTile); a real call given a null tempBuffer allocates its own. The cost does not grow
// with the kernel size.
vImage_Error vImageBoxConvolve_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, void* tempBuffer,
                                        vImagePixelCount srcOffsetToROI_X, vImagePixelCount srcOffsetToROI_Y,
                                        uint32_t kernel_height, uint32_t kernel_width,
                                        const uint8_t* backgroundColor, vImage_Flags flags);

// Called with bands of finished destination rows, each row exactly once, possibly from several
// threads at a time; the rows may be changed in place.
using vImageRowsFinisher = void (*)(void* context, const vImage_Buffer* rows);

// This program's own addition: three box convolutions of one size in a row (src to dest, that to a
// picture in between, and that to dest again, each with edge extension and no region offsets), then
// finish on every destination row, with the same bytes as those calls one after another. It runs
// the passes together row by row, so that the pictures in between stay in the caches, and finishes
// each row while it is still there. src and dest must have the same size
// (kvImageBufferSizeMismatch otherwise) and must not overlap; finish may be null. Flags as for
// vImageBoxConvolve_ARGB8888; the scratch memory is the call's own, so a kvImageGetTempBufferSize
// query answers 0.
vImage_Error vImageBoxConvolveThreeTimes_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                  uint32_t kernel_height, uint32_t kernel_width,
                                                  vImageRowsFinisher finish, void* context, vImage_Flags flags);

// Mixes the channels of each pixel: destination channel d is
//   (sum over source channels s of (src[s] + pre_bias[s]) * matrix[s * 4 + d] + post_bias[d]) / divisor
// with C integer division (truncating toward zero), clamped to 0...255. Channels are numbered in
// memory order (byte 0 to 3 of a pixel). Either bias may be null. src and dest must have the same size
// (kvImageBufferSizeMismatch otherwise) and may be the same buffer; a zero divisor is
// kvImageInvalidParameter.
vImage_Error vImageMatrixMultiply_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                           const int16_t matrix[16], int32_t divisor, const int16_t* pre_bias,
                                           const int32_t* post_bias, vImage_Flags flags);

// Lays a solid premultiplied colour (bytes in memory order, alpha last) over every pixel the way a
// fill in normal blending does: each channel becomes color[c] + src[c] x (255 - color[3]) / 255,
// the product rounded to the nearest whole number (halves up) and the sum held at 255. With
// opaqueResult every alpha byte of the result is 255 instead, as a bitmap without alpha keeps it.
// src and dest must have the same size (kvImageBufferSizeMismatch otherwise) and may be the same
// buffer.
vImage_Error vImageTint_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, const uint8_t color[4],
                                 bool opaqueResult, vImage_Flags flags);
