#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/coreimage/CIFilterDescription.h"
#include "platform/coreimage/CIImage.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

using CIContextOptions = std::map<std::string, CIFilterValue>;

// Renders images into bitmaps. Recipes run their pixel routines in bands on the imaging worker
// pool, the one pool of the program. This renderer has no options to choose, so every option
// given is ignored.
class CIContext {
public:
    static std::shared_ptr<CIContext> contextWithOptions(const CIContextOptions& options = {});

    // The pixels of image over rect (in the image's coordinates, origin at the bottom left), rounded
    // out to whole pixels; parts of rect outside the image's extent are transparent. nullptr, after a
    // log line, for no image or an empty or infinite rectangle, and when the memory cannot be had.
    CGImageRef createCGImage(const CIImagePtr& image, CGRect fromRect) const;

private:
    CIContext() = default;
};

using CIContextPtr = std::shared_ptr<CIContext>;
