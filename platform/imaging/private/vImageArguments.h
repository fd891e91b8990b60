#pragma once

#include <cstdint>

#include "platform/imaging/vImage.h"

// Argument checks shared by the fast kernels and their reference versions, so both answer bad
// arguments with the same error.

// The largest box area for which a channel's box sum plus half the area still fits in 64 bits.
inline constexpr uint64_t kvImageLargestBoxArea = (uint64_t{1} << 56) - 1;

// Checks everything a box convolution depends on except the pixel pointers, which a scratch-size
// query does not need.
vImage_Error vImageCheckBoxConvolveShape(const vImage_Buffer* src, const vImage_Buffer* dest,
                                         vImagePixelCount srcOffsetToROI_X, vImagePixelCount srcOffsetToROI_Y,
                                         uint32_t kernel_height, uint32_t kernel_width, vImage_Flags flags);

// The shape checks of three box convolutions in a row: those of one pass without offsets, and dest
// the size of src.
vImage_Error vImageCheckBoxConvolveThreeTimesShape(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                   uint32_t kernel_height, uint32_t kernel_width, vImage_Flags flags);

// Checks the pixel pointers and row lengths of a box convolution, and that dest does not overlap src.
vImage_Error vImageCheckBoxConvolvePixels(const vImage_Buffer* src, const vImage_Buffer* dest);

vImage_Error vImageCheckMatrixMultiply(const vImage_Buffer* src, const vImage_Buffer* dest, const int16_t* matrix,
                                       int32_t divisor, vImage_Flags flags);

vImage_Error vImageCheckTint(const vImage_Buffer* src, const vImage_Buffer* dest, const uint8_t* color,
                             vImage_Flags flags);

// Passes error through, logging one line about it when it is an error and the caller asked for
// diagnostics.
vImage_Error vImageReport(vImage_Error error, vImage_Flags flags, const char* function);
