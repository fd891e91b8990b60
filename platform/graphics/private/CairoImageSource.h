#pragma once

#include <cairo.h>

#include <memory>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoPatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;

// A surface reading the bitmap's pixels in place, so the bitmap must outlive it. Null when cairo
// cannot take the bitmap (cairo's images are limited to 32767 pixels a side).
CairoSurfacePtr CairoSurfaceForImage(const CGImage& image);

// The luminance of a bitmap as an alpha-only surface, which is how a mask without alpha clips.
CairoSurfacePtr CairoLuminanceSurfaceForImage(const CGImage& image);

// A pattern that paints the surface into rect (in user space) the way CGContextDrawImage does:
// the first row at the rectangle's maximum y. userToDevice is the transform in effect when the
// pattern is drawn; when it puts the bitmap's pixels exactly onto device pixels (an integer offset,
// flip or quarter turn) the pattern samples the nearest pixel so the copy is exact, and otherwise
// it filters. Null when rect is empty or not finite.
CairoPatternPtr CairoImagePatternForRect(cairo_surface_t* surface, CGRect rect, const cairo_matrix_t& userToDevice);
