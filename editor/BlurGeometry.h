#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/CGGeometry.h"

// The numbers behind the blur: the box size for a radius and the integer saturation matrix.

// The width and height (always odd) of the box whose three passes approximate a Gaussian of the
// given radius in pixels.
uint32_t blurBoxSize(CGFloat pixelRadius);

// The saturation matrix for a delta factor, as 16 coefficients for a divisor of 256: rows are the
// source channel and columns the destination channel, both in the pixel's memory order (blue,
// green, red, alpha).
std::array<int16_t, 16> saturationMatrix(CGFloat saturationDeltaFactor);
