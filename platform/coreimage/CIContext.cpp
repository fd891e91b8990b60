#include "platform/coreimage/CIContext.h"

#include <cmath>
#include <cstring>

#include "platform/coreimage/CIRenderer.h"
#include "platform/foundation/NSLog.h"

namespace {

// A rectangle no bitmap could be made of: beyond this a size cannot even be counted in pixels.
constexpr double kLargestCoordinate = 1 << 30;

bool isRenderable(CGRect rect) {
    const double values[] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    for (const double value : values) {
        if (!std::isfinite(value) || std::fabs(value) > kLargestCoordinate) return false;
    }
    return !CGRectIsEmpty(rect);
}

std::string describeRect(CGRect rect) {
    return NSStringWithFormat("{{%g, %g}, {%g, %g}}", rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

// Copies the part of the rendered extent that lies inside the pixel rectangle (left, bottom, width,
// height) into a new bitmap of that rectangle's size.
CGImageRef crop(const CGImageRef& extent, int64_t left, int64_t bottom, int64_t width, int64_t height) {
    const std::shared_ptr<CGImage> result = CGImage::create(static_cast<size_t>(width), static_cast<size_t>(height));
    if (!result) return nullptr;
    const auto extentWidth = static_cast<int64_t>(extent->width());
    const auto extentHeight = static_cast<int64_t>(extent->height());
    const int64_t firstColumn = std::max<int64_t>(left, 0);
    const int64_t lastColumn = std::min<int64_t>(left + width, extentWidth);
    if (firstColumn >= lastColumn) return result;
    const int64_t top = bottom + height;
    for (int64_t row = 0; row < height; ++row) {
        // Row 0 of the result is the top of the rectangle; the extent's rows run down from its top too.
        const int64_t sourceRow = extentHeight - top + row;
        if (sourceRow < 0 || sourceRow >= extentHeight) continue;
        std::memcpy(result->mutableData() + row * result->bytesPerRow() + (firstColumn - left) * 4,
                    extent->pixel(static_cast<size_t>(firstColumn), static_cast<size_t>(sourceRow)),
                    static_cast<size_t>(lastColumn - firstColumn) * 4);
    }
    return result;
}

}  // namespace

std::shared_ptr<CIContext> CIContext::contextWithOptions(const CIContextOptions&) {
    return std::shared_ptr<CIContext>(new CIContext());
}

CGImageRef CIContext::createCGImage(const CIImagePtr& image, CGRect fromRect) const {
    if (!image) {
        NSLog("CIContext: no image to render");
        return nullptr;
    }
    if (!isRenderable(fromRect)) {
        NSLog("CIContext: cannot render %@ over the empty or infinite rectangle %@", image, describeRect(fromRect));
        return nullptr;
    }
    const CGRect rect = CGRectStandardize(fromRect);
    const auto left = static_cast<int64_t>(std::floor(rect.origin.x));
    const auto bottom = static_cast<int64_t>(std::floor(rect.origin.y));
    const auto width = static_cast<int64_t>(std::ceil(rect.origin.x + rect.size.width)) - left;
    const auto height = static_cast<int64_t>(std::ceil(rect.origin.y + rect.size.height)) - bottom;
    const CGImageRef extent = CIRenderExtent(*image, CIRenderMode::pooled);
    const bool wholeExtent = left == 0 && bottom == 0 && width == static_cast<int64_t>(image->pixelWidth()) &&
                             height == static_cast<int64_t>(image->pixelHeight());
    const CGImageRef result = !extent ? nullptr : wholeExtent ? extent : crop(extent, left, bottom, width, height);
    if (!result) NSLog("CIContext: not enough memory to render %@ over %@", image, describeRect(rect));
    return result;
}
