#pragma once

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"

// The bitmap that shows stored upright, given the orientation the stored pixels carry (the
// quarter-turn orientations swap width and height). The same bitmap comes back for
// UIImageOrientation::up; nullptr when the memory for a new one cannot be had.
CGImageRef uprightBitmap(const CGImageRef& stored, UIImageOrientation orientation);
