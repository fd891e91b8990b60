#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

// Where a bitmap's unit square (column u, row v, both 0...1 with row 0 at the top) appears in the
// upright picture's unit square (s across, t down). These follow the EXIF orientations the
// picture's orientations stand for: "left" is the bitmap turned a quarter anticlockwise, "right" a
// quarter clockwise, and the mirrored ones reflect those.
CGAffineTransform uprightFromBitmap(UIImageOrientation orientation) {
    switch (orientation) {
        case UIImageOrientation::up: return {1, 0, 0, 1, 0, 0};
        case UIImageOrientation::down: return {-1, 0, 0, -1, 1, 1};
        case UIImageOrientation::left: return {0, -1, 1, 0, 0, 1};
        case UIImageOrientation::right: return {0, 1, -1, 0, 1, 0};
        case UIImageOrientation::upMirrored: return {-1, 0, 0, 1, 1, 0};
        case UIImageOrientation::downMirrored: return {1, 0, 0, -1, 0, 1};
        case UIImageOrientation::leftMirrored: return {0, 1, 1, 0, 0, 0};
        case UIImageOrientation::rightMirrored: return {0, -1, -1, 0, 1, 1};
    }
    return CGAffineTransformIdentity;
}

}  // namespace

void UIImage::drawInRect(CGRect rect) const { drawInRect(rect, kCGBlendModeNormal, 1); }

void UIImage::drawAtPoint(CGPoint point) const { drawInRect({point, size_}); }

void UIImage::drawInRect(CGRect rect, CGBlendMode mode, CGFloat alpha) const {
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context || !bitmap_) return;
    // CGContextDrawImage puts the bitmap's first row at y = 1 of the unit square it is given, so
    // flipping y gives the bitmap's own coordinates; the orientation turns those upright and the
    // rectangle places the result.
    const CGAffineTransform unitToBitmap{1, 0, 0, -1, 0, 1};
    const CGAffineTransform uprightToRect{rect.size.width, 0, 0, rect.size.height, rect.origin.x, rect.origin.y};
    const CGAffineTransform placement =
        CGAffineTransformConcat(CGAffineTransformConcat(unitToBitmap, uprightFromBitmap(orientation_)), uprightToRect);
    CGContextSaveGState(context);
    CGContextConcatCTM(context, placement);
    CGContextSetBlendMode(context, mode);
    CGContextSetAlpha(context, alpha);
    CGContextDrawImage(context, CGRectMake(0, 0, 1, 1), bitmap_);
    CGContextRestoreGState(context);
}
