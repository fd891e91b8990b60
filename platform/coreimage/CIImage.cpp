/*
 * Builds the two kinds of image: one holding a bitmap and sized from it, and a recipe holding a
 * kernel and its inputs and sized from the first input. Both have their extent at the origin.
 */
#include "platform/coreimage/CIImage.h"

#include "platform/foundation/NSLog.h"

std::shared_ptr<CIImage> CIImage::initWithCGImage(CGImageRef image) {
    if (!image) {
        NSLog("CIImage: cannot make an image without a bitmap");
        return nullptr;
    }
    auto result = std::shared_ptr<CIImage>(new CIImage());
    result->width_ = image->width();
    result->height_ = image->height();
    result->bitmap_ = std::move(image);
    return result;
}

std::shared_ptr<CIImage> CIImage::imageWithKernel(std::shared_ptr<const CIKernel> kernel,
                                                  std::vector<std::shared_ptr<CIImage>> inputs) {
    // Answers nullptr without a log line when there is no kernel, no input or a null first input.
    if (!kernel || inputs.empty() || !inputs.front()) return nullptr;
    auto result = std::shared_ptr<CIImage>(new CIImage());
    result->width_ = inputs.front()->width_;
    result->height_ = inputs.front()->height_;
    result->kernel_ = std::move(kernel);
    result->inputs_ = std::move(inputs);
    return result;
}

CGRect CIImage::extent() const {
    return CGRectMake(0, 0, static_cast<CGFloat>(width_), static_cast<CGFloat>(height_));
}

std::string CIImage::description() const {
    // For example <CIImage: CIPixellate extent [0 0 640 480]>.
    return NSStringWithFormat("<CIImage: %s extent [0 0 %zu %zu]>", kernel_ ? kernel_->name() : std::string("bitmap"),
                              width_, height_);
}
