#pragma once

#include "platform/coreimage/CIImage.h"
#include "platform/graphics/CGImage.h"

// How a recipe's pixel routines run: in bands on the imaging worker pool, in one band on the calling
// thread, or as the plain reference routines.
enum class CIRenderMode { pooled, singleThread, reference };

// The image's pixels over its whole extent, its inputs rendered first; nullptr when the memory
// cannot be had. A bitmap image answers its own bitmap.
CGImageRef CIRenderExtent(const CIImage& image, CIRenderMode mode);
