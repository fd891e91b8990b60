#pragma once

#include "platform/graphics/CGColor.h"

// A colour as cairo takes it: grey and RGB colours alike become clamped red, green, blue, alpha.
struct CairoColor {
    double red = 0, green = 0, blue = 0, alpha = 0;

    static CairoColor from(const CGColorRef& color);
};
