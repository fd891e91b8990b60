#pragma once

#include "platform/graphics/CGGeometry.h"

// The largest rectangle of aspectRatio's proportions that fits inside boundingRect, centred in it.
// An aspect ratio with no width or no height has no such rectangle: the answer is then a
// rectangle of zero size at boundingRect's centre.
CGRect AVMakeRectWithAspectRatioInsideRect(CGSize aspectRatio, CGRect boundingRect);
