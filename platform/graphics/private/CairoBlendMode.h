#pragma once

#include <cairo.h>

#include "platform/graphics/CGContext.h"

// The cairo operator that composites as the blend mode does.
cairo_operator_t CairoOperatorForBlendMode(CGBlendMode mode);

// Cairo lets these operators change the destination outside the shape being drawn (up to the
// clip), where Core Graphics leaves it alone, so drawing with them takes a detour.
bool CairoOperatorIsUnbounded(cairo_operator_t op);
