#include "platform/graphics/private/BitmapOrientation.h"

#include <cstring>

namespace {

bool swapsAxes(UIImageOrientation orientation) {
    switch (orientation) {
    case UIImageOrientation::left:
    case UIImageOrientation::right:
    case UIImageOrientation::leftMirrored:
    case UIImageOrientation::rightMirrored:
        return true;
    default:
        return false;
    }
}

// Where the upright pixel (x, y) lies in the stored bitmap of width w and height h. The cases are
// the EXIF orientations 2 to 8 in the order UIImageOrientation lists them.
void storedPosition(UIImageOrientation orientation, size_t x, size_t y, size_t w, size_t h, size_t& sx,
                    size_t& sy) {
    switch (orientation) {
    case UIImageOrientation::up:
        sx = x, sy = y;
        break;
    case UIImageOrientation::down:
        sx = w - 1 - x, sy = h - 1 - y;
        break;
    case UIImageOrientation::left:
        sx = w - 1 - y, sy = x;
        break;
    case UIImageOrientation::right:
        sx = y, sy = h - 1 - x;
        break;
    case UIImageOrientation::upMirrored:
        sx = w - 1 - x, sy = y;
        break;
    case UIImageOrientation::downMirrored:
        sx = x, sy = h - 1 - y;
        break;
    case UIImageOrientation::leftMirrored:
        sx = y, sy = x;
        break;
    case UIImageOrientation::rightMirrored:
        sx = w - 1 - y, sy = h - 1 - x;
        break;
    }
}

}  // namespace

CGImageRef uprightBitmap(const CGImageRef& stored, UIImageOrientation orientation) {
    if (!stored || orientation == UIImageOrientation::up) return stored;
    const size_t w = stored->width();
    const size_t h = stored->height();
    const bool swap = swapsAxes(orientation);
    auto upright = CGImage::createForOverwrite(swap ? h : w, swap ? w : h, stored->bitmapInfo());
    if (!upright) return nullptr;
    uint8_t* out = upright->mutableData();
    for (size_t y = 0; y < upright->height(); ++y) {
        uint8_t* row = out + y * upright->bytesPerRow();
        for (size_t x = 0; x < upright->width(); ++x) {
            size_t sx = 0;
            size_t sy = 0;
            storedPosition(orientation, x, y, w, h, sx, sy);
            std::memcpy(row + x * 4, stored->pixel(sx, sy), 4);
        }
    }
    return upright;
}
