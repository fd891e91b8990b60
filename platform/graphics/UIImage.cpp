#include "platform/graphics/UIImage.h"

#include <cstdio>

std::shared_ptr<UIImage> UIImage::imageWithCGImage(CGImageRef image, CGFloat scale, UIImageOrientation orientation) {
    auto picture = std::make_shared<UIImage>();
    if (!image) return picture;
    if (!(scale > 0)) scale = 1;
    const bool quarterTurn = orientation == UIImageOrientation::left || orientation == UIImageOrientation::right ||
                             orientation == UIImageOrientation::leftMirrored ||
                             orientation == UIImageOrientation::rightMirrored;
    const auto width = static_cast<CGFloat>(image->width()) / scale;
    const auto height = static_cast<CGFloat>(image->height()) / scale;
    picture->size_ = quarterTurn ? CGSize{height, width} : CGSize{width, height};
    picture->scale_ = scale;
    picture->orientation_ = orientation;
    picture->bitmap_ = std::move(image);
    return picture;
}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(CGImageRef image, CGSize size) {
    if (!image || !(size.width > 0) || !(size.height > 0)) return imageWithCGImage(std::move(image));
    auto picture = std::make_shared<UIImage>();
    picture->size_ = size;
    picture->scale_ = static_cast<CGFloat>(image->width()) / size.width;
    picture->bitmap_ = std::move(image);
    return picture;
}

std::shared_ptr<UIImage> UIImage::imageWithCIImage(std::shared_ptr<class CIImage> image, CGSize size) {
    auto picture = std::make_shared<UIImage>();
    picture->filterImage_ = std::move(image);
    picture->size_ = size;
    return picture;
}

std::string UIImage::description() const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "<UIImage:%p anonymous {%g, %g}>", static_cast<const void*>(this),
                  size_.width, size_.height);
    return buffer;
}
