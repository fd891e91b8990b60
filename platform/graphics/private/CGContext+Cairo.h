#pragma once

#include <cairo.h>

#include "platform/graphics/CGContext.h"

// The platform layer's own access to the cairo context, for text and vector rendering. Its
// transform is the CTM in device pixels and its operator follows the blend mode, but the global
// alpha, the colours and a mask clip are not applied to what is drawn through it. Callers leave
// cairo's state as they found it (cairo_save / cairo_restore).
cairo_t* CGContextGetCairo(const CGContextRef& context);
