#pragma once

#include "platform/imaging/vImage.h"

// Plain versions of the pixel kernels: the obvious loops, one pixel and one channel at a time, with
// the same arguments, checks and results as the fast versions. Tests hold the fast versions to them.

// Sums the whole box for every pixel, so it costs kernel_height x kernel_width per pixel. A scratch
// size query answers 0 and tempBuffer is unused.
vImage_Error vImageBoxConvolve_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                  void* tempBuffer, vImagePixelCount srcOffsetToROI_X,
                                                  vImagePixelCount srcOffsetToROI_Y, uint32_t kernel_height,
                                                  uint32_t kernel_width, const uint8_t* backgroundColor,
                                                  vImage_Flags flags);

// Three reference box passes through pictures of its own, then finish on the whole destination.
vImage_Error vImageBoxConvolveThreeTimes_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                            uint32_t kernel_height, uint32_t kernel_width,
                                                            vImageRowsFinisher finish, void* context,
                                                            vImage_Flags flags);

vImage_Error vImageMatrixMultiply_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                     const int16_t matrix[16], int32_t divisor,
                                                     const int16_t* pre_bias, const int32_t* post_bias,
                                                     vImage_Flags flags);

vImage_Error vImageTint_ARGB8888_Reference(const vImage_Buffer* src, const vImage_Buffer* dest, const uint8_t color[4],
                                           bool opaqueResult, vImage_Flags flags);
