#pragma once

#include <cstdint>

// A straight segment stroked with round caps covers every point within the stroke's radius of
// the segment: a capsule. The mask editor erases by stroking thousands of these one by one, and
// the shape is simple enough to scan-convert directly instead of handing cairo a general path.
// Everything here is in device pixels.
struct Capsule {
    double x0, y0, x1, y1;
    double radius;
};

// The pixels a capsule may have changed; empty (zero width or height) when it missed the bitmap.
struct PixelRect {
    int x, y, width, height;
};

// Below this radius the rounded ends are too tight for the per-pixel coverage estimate, which
// treats the outline as straight across one pixel; such thin strokes are cheap for cairo anyway.
inline constexpr double kCapsuleMinimumRadius = 1;

// Clears a premultiplied 32-bit bitmap under the capsule the way cairo's clear operator does with
// antialiasing: a pixel keeps (1 - coverage) of each channel, from its 8-bit coverage and with
// cairo's rounding, and pixels wholly inside are zeroed. Coverage is the pixel's area inside the
// capsule, taking the outline as straight across the pixel (exact for the sides, and within a
// fraction of a percent for the ends once the radius is a few pixels).
PixelRect ClearCapsule(uint8_t* pixels, int width, int height, int bytesPerRow, const Capsule& capsule);
