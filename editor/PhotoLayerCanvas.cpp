#include "editor/PhotoLayerCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void copyRows(const CGImage& from, CGImage& to, size_t x0, size_t y0, size_t x1, size_t y1) {
    for (size_t row = y0; row < y1; ++row) {
        std::memcpy(to.mutableData() + row * to.bytesPerRow() + x0 * 4, from.pixel(x0, row), (x1 - x0) * 4);
    }
}

}  // namespace

// The whole pixels under a rectangle of points, with one pixel of margin for antialiasing at the
// edges of what was drawn there, within the bitmap; all of it when the rectangle is not finite.
PhotoLayerCanvas::PixelBox PhotoLayerCanvas::pixelsUnder(CGRect rect, CGFloat scale, size_t width, size_t height) {
    rect = CGRectStandardize(rect);
    const double left = std::floor(CGRectGetMinX(rect) * scale) - 1, top = std::floor(CGRectGetMinY(rect) * scale) - 1;
    const double right = std::ceil(CGRectGetMaxX(rect) * scale) + 1;
    const double bottom = std::ceil(CGRectGetMaxY(rect) * scale) + 1;
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
        return {0, 0, width, height};
    }
    const auto within = [](double value, size_t limit) {
        return static_cast<size_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
    };
    const size_t x0 = within(left, width), y0 = within(top, height);
    return {x0, y0, std::max(x0, within(right, width)), std::max(y0, within(bottom, height))};
}

std::shared_ptr<CGImage> PhotoLayerCanvas::writableBitmap(size_t width, size_t height) {
    std::shared_ptr<CGImage> bitmap = std::move(spare_);
    // Whoever still holds a picture of the spare's pixels must see them unchanged.
    if (bitmap && (bitmap.use_count() != 1 || bitmap->width() != width || bitmap->height() != height)) {
        bitmap.reset();
        spareLag_.reset();
    }
    if (!bitmap) {
        spareLag_.reset();
        bitmap = CGImage::createForOverwrite(width, height, kPremultipliedBGRA);
    }
    return bitmap;
}

UIImagePtr PhotoLayerCanvas::drawnOver(const UIImagePtr& current, CGSize size, CGFloat scale, CGRect changed,
                                       const Drawing& draw) {
    const CGImageRef shownBitmap = current ? current->CGImage() : nullptr;
    if (!shownBitmap || current->imageOrientation() != UIImageOrientation::up || current->scale() != scale ||
        current->size().width != size.width || current->size().height != size.height ||
        shownBitmap->bitmapInfo() != kPremultipliedBGRA) {
        return nullptr;
    }
    const size_t width = shownBitmap->width(), height = shownBitmap->height();
    // A picture the canvas did not make (or made and then saw replaced) is copied whole.
    const bool continuesFront = current == shown_ && front_ && front_ == shownBitmap;
    const std::shared_ptr<CGImage> target = writableBitmap(width, height);
    if (!target) return nullptr;
    if (continuesFront && spareLag_) {
        copyRows(*front_, *target, spareLag_->x0, spareLag_->y0, spareLag_->x1, spareLag_->y1);
    } else {
        copyRows(*shownBitmap, *target, 0, 0, width, height);
    }
    {
        const CGContextRef context =
            CGBitmapContextCreate(target->mutableData(), width, height, target->bytesPerRow(), scale);
        if (!context) return nullptr;
        draw(context);
    }
    spare_ = continuesFront ? front_ : nullptr;
    spareLag_ = pixelsUnder(changed, scale, width, height);
    front_ = target;
    shown_ = UIImage::imageWithCGImage(front_, scale);
    return shown_;
}

void PhotoLayerCanvas::clear() {
    shown_.reset();
    front_.reset();
    spare_.reset();
    spareLag_.reset();
}
