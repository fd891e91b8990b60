#pragma once

#include <pango/pango.h>

#include "platform/uikit/UIFont.h"

// A pango description of the font's face at its point size x scale points; the caller frees it.
PangoFontDescription* UIFontCreatePangoDescription(const UIFont& font, CGFloat scale = 1);
