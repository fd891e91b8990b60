#pragma once

#include <memory>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

class CIImage;

enum class UIImageOrientation { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

// A picture: a bitmap (or none), a size in points, a scale and an orientation. size x scale is the
// bitmap's pixel size (with width and height swapped for the quarter-turn orientations).
class UIImage {
public:
    // The empty image: no bitmap, size 0 x 0.
    UIImage() = default;

    static std::shared_ptr<UIImage> imageWithCGImage(CGImageRef image, CGFloat scale = 1,
                                                     UIImageOrientation orientation = UIImageOrientation::up);
    // An upright picture of the given point size whatever its bitmap's size: a photo decoded
    // smaller than the size it is laid out by. Its scale is the bitmap's width over the size's.
    static std::shared_ptr<UIImage> imageWithCGImage(CGImageRef image, CGSize size);
    // A picture backed by a filter result that has not been rendered: it has a size but no bitmap.
    static std::shared_ptr<UIImage> imageWithCIImage(std::shared_ptr<class CIImage> image, CGSize size);

    CGImageRef CGImage() const { return bitmap_; }
    std::shared_ptr<class CIImage> CIImage() const { return filterImage_; }
    CGSize size() const { return size_; }
    CGFloat scale() const { return scale_; }
    UIImageOrientation imageOrientation() const { return orientation_; }

    // Draws the picture upright into rect of the current image context, normally or with a blend
    // mode and an alpha. A picture without a bitmap draws nothing.
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, CGBlendMode mode, CGFloat alpha) const;
    void drawAtPoint(CGPoint point) const;

    std::string description() const;

private:
    CGImageRef bitmap_;
    std::shared_ptr<class CIImage> filterImage_;
    CGSize size_{};
    CGFloat scale_ = 1;
    UIImageOrientation orientation_ = UIImageOrientation::up;
};

using UIImagePtr = std::shared_ptr<UIImage>;
