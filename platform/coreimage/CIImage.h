#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/coreimage/CIKernel.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

// An image as Core Image sees it: a bitmap, or a recipe (a filter's pixel routine over input
// images) that a context renders when asked. The extent is in pixels with its origin at the
// bottom left; every image here starts at (0, 0), because filters keep their input's extent.
class CIImage {
public:
    // The image of a bitmap, or nullptr (with a log line) when there is no bitmap, as the platform's
    // initialiser answers nil.
    static std::shared_ptr<CIImage> initWithCGImage(CGImageRef image);
    // The output of a pixel routine over inputs; it has the extent of the first input.
    static std::shared_ptr<CIImage> imageWithKernel(std::shared_ptr<const CIKernel> kernel,
                                                    std::vector<std::shared_ptr<CIImage>> inputs);

    CGRect extent() const;
    size_t pixelWidth() const { return width_; }
    size_t pixelHeight() const { return height_; }

    // A bitmap image's pixels; nullptr for a recipe.
    const CGImageRef& bitmap() const { return bitmap_; }
    const std::shared_ptr<const CIKernel>& kernel() const { return kernel_; }
    const std::vector<std::shared_ptr<CIImage>>& inputs() const { return inputs_; }

    std::string description() const;

private:
    CIImage() = default;

    CGImageRef bitmap_;
    std::shared_ptr<const CIKernel> kernel_;
    std::vector<std::shared_ptr<CIImage>> inputs_;
    size_t width_ = 0;
    size_t height_ = 0;
};

using CIImagePtr = std::shared_ptr<CIImage>;
