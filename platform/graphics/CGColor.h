#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/CGGeometry.h"

// A colour as the drawing calls take it: 2 components (white, alpha) in the grey space or 4
// (red, green, blue, alpha) in sRGB, each 0...1, not premultiplied.
struct CGColor {
    std::vector<CGFloat> components;
};

using CGColorRef = std::shared_ptr<const CGColor>;

inline size_t CGColorGetNumberOfComponents(const CGColorRef& color) { return color ? color->components.size() : 0; }
inline const CGFloat* CGColorGetComponents(const CGColorRef& color) {
    return color ? color->components.data() : nullptr;
}
inline CGFloat CGColorGetAlpha(const CGColorRef& color) {
    return color && !color->components.empty() ? color->components.back() : 0;
}
