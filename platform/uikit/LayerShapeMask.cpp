#include "platform/uikit/private/LayerShapeMask.h"

#include <cairo.h>

#include <cmath>

#include "platform/uikit/private/AlphaMaskBlur.h"

namespace {

// A shadow's radius blurs like a Gaussian whose deviation is half of it.
constexpr double kDeviationPerRadius = 0.5;

// About four full screens of the largest device profile.
constexpr double kMaximumCachedPixels = 16 * 1024 * 1024;

double deviceScale(const cairo_matrix_t& matrix) {
    return std::sqrt(std::fabs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
}

// Blurs an alpha surface in place; radius is the shadow radius in device pixels.
void blur(cairo_surface_t* surface, double radius) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8) return;
    cairo_surface_flush(surface);
    AlphaMaskBlur(cairo_image_surface_get_data(surface), static_cast<size_t>(cairo_image_surface_get_width(surface)),
                  static_cast<size_t>(cairo_image_surface_get_height(surface)),
                  static_cast<size_t>(cairo_image_surface_get_stride(surface)), radius * kDeviationPerRadius);
    cairo_surface_mark_dirty(surface);
}

}  // namespace

LayerShapeMask::~LayerShapeMask() { release(); }

void LayerShapeMask::release() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

LayerShapeMask::Key LayerShapeMask::keyFor(cairo_t* cairo) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    Key key;
    key.xx = matrix.xx;
    key.yx = matrix.yx;
    key.xy = matrix.xy;
    key.yy = matrix.yy;
    key.fractionX = matrix.x0 - std::floor(matrix.x0);
    key.fractionY = matrix.y0 - std::floor(matrix.y0);
    return key;
}

void LayerShapeMask::paint(cairo_t* cairo, CGRect reach, const Key& key, const DrawShape& drawShape) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    if (!surface_ || !(key == key_)) {
        release();
        key_ = key;
        const double x0 = reach.origin.x, y0 = reach.origin.y;
        const double x1 = x0 + reach.size.width, y1 = y0 + reach.size.height;
        double corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (auto& corner : corners) {
            cairo_matrix_transform_point(&matrix, &corner[0], &corner[1]);
            minX = std::fmin(minX, corner[0]);
            maxX = std::fmax(maxX, corner[0]);
            minY = std::fmin(minY, corner[1]);
            maxY = std::fmax(maxY, corner[1]);
        }
        const double left = std::floor(minX), top = std::floor(minY);
        const double width = std::ceil(maxX) - left, height = std::ceil(maxY) - top;
        if (!(width > 0 && height > 0)) return;
        if (width * height > kMaximumCachedPixels) {
            // A shape far larger than any screen (a view zoomed far in) is drawn each time, and
            // only where the target's clip lets it show.
            paintUncached(cairo, reach, key, drawShape);
            return;
        }
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height));
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            release();
            return;
        }
        cairo_t* mask = cairo_create(surface_);
        if (!key.antialias) cairo_set_antialias(mask, CAIRO_ANTIALIAS_NONE);
        cairo_matrix_t shifted = matrix;
        shifted.x0 -= left;
        shifted.y0 -= top;
        cairo_set_matrix(mask, &shifted);
        cairo_translate(mask, key.offset.width, key.offset.height);
        drawShape(mask);
        cairo_destroy(mask);
        if (key.blurRadius > 0) blur(surface_, key.blurRadius * deviceScale(matrix));
        deltaX_ = left - matrix.x0;
        deltaY_ = top - matrix.y0;
    }
    if (!surface_) return;
    cairo_save(cairo);
    cairo_identity_matrix(cairo);
    cairo_mask_surface(cairo, surface_, std::round(matrix.x0 + deltaX_), std::round(matrix.y0 + deltaY_));
    cairo_restore(cairo);
}

void LayerShapeMask::paintUncached(cairo_t* cairo, CGRect reach, const Key& key, const DrawShape& drawShape) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cairo));
    cairo_save(cairo);
    // The group is only as large as the clip, so clipping to the reach keeps it small.
    cairo_rectangle(cairo, reach.origin.x, reach.origin.y, reach.size.width, reach.size.height);
    cairo_clip(cairo);
    cairo_translate(cairo, key.offset.width, key.offset.height);
    if (!key.antialias) cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    cairo_push_group_with_content(cairo, CAIRO_CONTENT_ALPHA);
    drawShape(cairo);
    cairo_pattern_t* mask = cairo_pop_group(cairo);
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(mask, &surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        blur(surface, key.blurRadius * deviceScale(matrix));
    }
    cairo_set_source(cairo, source);
    cairo_mask(cairo, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cairo);
    cairo_pattern_destroy(source);
}
