#include "platform/graphics/private/CairoImageSource.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPixelTolerance = 1e-6;

bool isNear(double value, double target) { return std::fabs(value - target) < kPixelTolerance; }
bool isUnitOrZero(double value) { return isNear(std::fabs(value), 1) || isNear(value, 0); }
bool isWhole(double value) { return isNear(value, std::round(value)); }

// True when every bitmap pixel lands exactly on one device pixel.
bool mapsPixelsOntoPixels(const cairo_matrix_t& m) {
    if (!isUnitOrZero(m.xx) || !isUnitOrZero(m.yx) || !isUnitOrZero(m.xy) || !isUnitOrZero(m.yy)) return false;
    const bool straight = isNear(m.xy, 0) && isNear(m.yx, 0) && !isNear(m.xx, 0) && !isNear(m.yy, 0);
    const bool quarterTurn = isNear(m.xx, 0) && isNear(m.yy, 0) && !isNear(m.xy, 0) && !isNear(m.yx, 0);
    return (straight || quarterTurn) && isWhole(m.x0) && isWhole(m.y0);
}

bool fitsCairo(size_t width, size_t height) {
    constexpr size_t limit = 32767;
    return width > 0 && height > 0 && width <= limit && height <= limit &&
           width * 4 <= static_cast<size_t>(std::numeric_limits<int>::max());
}

}  // namespace

CairoSurfacePtr CairoSurfaceForImage(const CGImage& image) {
    if (!fitsCairo(image.width(), image.height()) ||
        image.bytesPerRow() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    // Cairo only reads from a source surface, so handing it the immutable pixels is safe.
    auto* pixels = const_cast<unsigned char*>(image.data());
    CairoSurfacePtr surface(cairo_image_surface_create_for_data(
        pixels, image.hasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, static_cast<int>(image.width()),
        static_cast<int>(image.height()), static_cast<int>(image.bytesPerRow())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

CairoSurfacePtr CairoLuminanceSurfaceForImage(const CGImage& image) {
    if (!fitsCairo(image.width(), image.height())) return nullptr;
    const int width = static_cast<int>(image.width());
    const int height = static_cast<int>(image.height());
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* out = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* bgra = image.pixel(static_cast<size_t>(x), static_cast<size_t>(y));
            // Rec. 601 weights in 256ths, rounded.
            out[y * stride + x] = static_cast<unsigned char>((29 * bgra[0] + 150 * bgra[1] + 77 * bgra[2] + 128) >> 8);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoPatternPtr CairoImagePatternForRect(cairo_surface_t* surface, CGRect rect, const cairo_matrix_t& userToDevice) {
    rect = CGRectStandardize(rect);
    if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
        !std::isfinite(rect.size.height) || rect.size.width == 0 || rect.size.height == 0) {
        return nullptr;
    }
    const double sx = rect.size.width / cairo_image_surface_get_width(surface);
    const double sy = rect.size.height / cairo_image_surface_get_height(surface);

    // Bitmap column u sits at x = minX + u sx and row v at y = maxY - v sy.
    cairo_matrix_t pixelsToUser;
    cairo_matrix_init(&pixelsToUser, sx, 0, 0, -sy, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_matrix_t userToPixels = pixelsToUser;
    if (cairo_matrix_invert(&userToPixels) != CAIRO_STATUS_SUCCESS) return nullptr;

    cairo_matrix_t pixelsToDevice;
    cairo_matrix_multiply(&pixelsToDevice, &pixelsToUser, &userToDevice);

    CairoPatternPtr pattern(cairo_pattern_create_for_surface(surface));
    cairo_pattern_set_matrix(pattern.get(), &userToPixels);
    cairo_pattern_set_filter(pattern.get(), mapsPixelsOntoPixels(pixelsToDevice) ? CAIRO_FILTER_NEAREST
                                                                                 : CAIRO_FILTER_GOOD);
    // Padding keeps the edges of a scaled bitmap as crisp as its interior; the caller clips to
    // the rectangle.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    return pattern;
}
