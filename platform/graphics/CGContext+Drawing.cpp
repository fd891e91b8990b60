#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/private/CapsuleRasterizer.h"
#include "platform/graphics/private/CGContext+State.h"
#include "platform/graphics/private/CairoBlendMode.h"
#include "platform/graphics/private/CairoImageSource.h"

namespace {

// Drawing calls that build their own shape (a rectangle to fill, an image's frame) set the
// caller's path aside while they work, since Core Graphics leaves the current path alone for them.
class PathSetAside {
public:
    explicit PathSetAside(cairo_t* cairo) : cairo_(cairo), path_(cairo_copy_path(cairo)) { cairo_new_path(cairo); }
    ~PathSetAside() {
        cairo_new_path(cairo_);
        cairo_append_path(cairo_, path_);
        cairo_path_destroy(path_);
    }
    PathSetAside(const PathSetAside&) = delete;
    PathSetAside& operator=(const PathSetAside&) = delete;

private:
    cairo_t* cairo_;
    cairo_path_t* path_;
};

enum class Coverage { fillPath, strokePath, clipToPathAndPaint };

double clampUnit(double value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

CairoPatternPtr colorPattern(const std::array<double, 4>& color, double alpha) {
    return CairoPatternPtr(cairo_pattern_create_rgba(clampUnit(color[0]), clampUnit(color[1]), clampUnit(color[2]),
                                                     clampUnit(color[3]) * alpha));
}

void paint(cairo_t* cr, double alpha) {
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
}

// Draws the source through the current path, which this uses up.
void cover(cairo_t* cr, Coverage coverage, cairo_pattern_t* source, cairo_operator_t op, double alpha) {
    cairo_set_source(cr, source);
    cairo_set_operator(cr, op);
    switch (coverage) {
        case Coverage::fillPath: cairo_fill(cr); break;
        case Coverage::strokePath: cairo_stroke(cr); break;
        case Coverage::clipToPathAndPaint:
            cairo_clip(cr);
            paint(cr, alpha);
            break;
    }
}

// Narrows the clip to the whole device pixels the shape can touch, so that the detours below copy
// no more of the destination than they must. Whole pixels keep the shape's own antialiasing intact.
void clipToShapeBounds(cairo_t* cr, Coverage coverage) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (coverage == Coverage::strokePath) {
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    } else {
        cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    }
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    // fmax and fmin also keep a path with wild coordinates within the surface.
    cairo_surface_t* target = cairo_get_target(cr);
    const double left = std::fmax(std::floor(std::min({xs[0], xs[1], xs[2], xs[3]})), 0);
    const double top = std::fmax(std::floor(std::min({ys[0], ys[1], ys[2], ys[3]})), 0);
    const double right =
        std::fmin(std::ceil(std::max({xs[0], xs[1], xs[2], xs[3]})), cairo_image_surface_get_width(target));
    const double bottom =
        std::fmin(std::ceil(std::max({ys[0], ys[1], ys[2], ys[3]})), cairo_image_surface_get_height(target));

    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    PathSetAside aside(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, left, top, std::fmax(right - left, 0), std::fmax(bottom - top, 0));
    cairo_clip(cr);
    cairo_set_matrix(cr, &userToDevice);
}

// Starts a group holding a copy of the destination, so that whatever is drawn into the group
// composites with the real pixels.
void pushGroupHoldingDestination(const CGContext& context) {
    cairo_t* cr = context.cairo();
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, context.surface(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Composites the source through the current path with the operator, leaving every pixel outside
// the shape and the clip as it was. Cairo does that itself for most operators; the others, and
// every draw under a mask clip, first compute the result in a group holding the destination and
// then copy it back through the shape or the mask, which interpolates between old and new pixels
// by their coverage exactly as Core Graphics does.
void composite(CGContext& context, Coverage coverage, cairo_pattern_t* source, double alpha, cairo_operator_t op) {
    context.preparePixels();
    cairo_t* cr = context.cairo();
    if (context.state.singularCTM) {
        cairo_new_path(cr);
        return;
    }
    cairo_save(cr);
    const auto& mask = context.state.mask;
    const bool unbounded = CairoOperatorIsUnbounded(op);
    if (mask || unbounded) clipToShapeBounds(cr, coverage);
    if (mask) pushGroupHoldingDestination(context);
    if (unbounded) {
        pushGroupHoldingDestination(context);
        cairo_set_source(cr, source);
        cairo_set_operator(cr, op);
        paint(cr, alpha);
        CairoPatternPtr result(cairo_pop_group(cr));
        cover(cr, coverage, result.get(), CAIRO_OPERATOR_SOURCE, 1);
    } else {
        cover(cr, coverage, source, op, alpha);
    }
    if (mask) {
        CairoPatternPtr drawn(cairo_pop_group(cr));
        // The group's pattern lines up with the device under the transform in force when it was
        // set, so the identity comes only after it.
        cairo_set_source(cr, drawn.get());
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_mask_surface(cr, mask.get(), 0, 0);
    }
    // Restoring also lets go of the source, so cairo keeps no pointer into a bitmap's pixels.
    cairo_restore(cr);
}

cairo_operator_t blendOperator(const CGContext& context) {
    return CairoOperatorForBlendMode(context.state.blendMode);
}

void addRect(cairo_t* cr, CGRect rect) {
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

// The surface a mask clips with: its alpha, or its luminance when it has none.
CairoSurfacePtr maskSource(const CGImage& mask) {
    return mask.hasAlpha() ? CairoSurfaceForImage(mask) : CairoLuminanceSurfaceForImage(mask);
}

struct CairoPathRelease {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};

// The current path's ends in device pixels when it is one straight segment (of any length,
// zero included: a round-capped dot).
std::optional<Capsule> singleSegment(cairo_t* cr, double radius) {
    const std::unique_ptr<cairo_path_t, CairoPathRelease> path(cairo_copy_path(cr));
    if (path->status != CAIRO_STATUS_SUCCESS || path->num_data != 4) return std::nullopt;
    const cairo_path_data_t* data = path->data;
    if (data[0].header.type != CAIRO_PATH_MOVE_TO || data[2].header.type != CAIRO_PATH_LINE_TO) return std::nullopt;
    Capsule capsule{data[1].point.x, data[1].point.y, data[3].point.x, data[3].point.y, radius};
    cairo_user_to_device(cr, &capsule.x0, &capsule.y0);
    cairo_user_to_device(cr, &capsule.x1, &capsule.y1);
    return capsule;
}

// True when nothing narrows drawing but the surface's own edges.
bool clipIsWholeSurface(cairo_t* cr, cairo_surface_t* surface) {
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    if (whole) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        double x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height;
        cairo_user_to_device(cr, &x1, &y1);
        cairo_user_to_device(cr, &x2, &y2);
        constexpr double slack = 1e-6;
        whole = std::fmin(x1, x2) <= slack && std::fmin(y1, y2) <= slack &&
                std::fmax(x1, x2) >= cairo_image_surface_get_width(surface) - slack &&
                std::fmax(y1, y2) >= cairo_image_surface_get_height(surface) - slack;
    }
    cairo_rectangle_list_destroy(clip);
    return whole;
}

// The mask editor erases by stroking thousands of single round-capped segments in the clear mode,
// and cairo spends far longer building and scan-converting each general stroke than clearing its
// pixels. A segment with round caps is a capsule, which is scanned directly here whenever nothing
// else is in force: no dash, no clip but the surface, no mask, no group, antialiasing on, and a
// transform that keeps circles circles. The clear mode takes no colour, so the stroke colour and
// the global alpha do not matter. Answers whether the stroke was drawn.
bool strokedAsClearedCapsule(CGContext& context) {
    const CGContextGraphicsState& state = context.state;
    if (state.blendMode != kCGBlendModeClear || state.mask || state.singularCTM) return false;
    cairo_t* cr = context.cairo();
    cairo_surface_t* surface = context.surface();
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || cairo_get_group_target(cr) != surface ||
        cairo_get_line_cap(cr) != CAIRO_LINE_CAP_ROUND || cairo_get_dash_count(cr) != 0 ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT) {
        return false;
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = std::fabs(m.xx);
    if (m.xy != 0 || m.yx != 0 || std::fabs(std::fabs(m.yy) - scale) > 1e-9 * scale) return false;
    const double radius = cairo_get_line_width(cr) / 2 * scale;
    if (!(radius >= kCapsuleMinimumRadius) || !std::isfinite(radius)) return false;
    const auto capsule = singleSegment(cr, radius);
    if (!capsule || !clipIsWholeSurface(cr, surface)) return false;

    context.preparePixels();
    cairo_surface_flush(surface);
    const PixelRect changed =
        ClearCapsule(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), *capsule);
    if (changed.width > 0 && changed.height > 0) {
        cairo_surface_mark_dirty_rectangle(surface, changed.x, changed.y, changed.width, changed.height);
    }
    cairo_new_path(cr);
    return true;
}

// Drawing a bitmap in the normal mode at full alpha onto a context that nothing has drawn into yet
// (fully clear) leaves exactly the bitmap's pixels wherever it covers: the blend adds nothing to cleared pixels.
// When the bitmap covers the whole context pixel for pixel and upright, with nothing else in force
// (no mask, no clip but the bitmap's edges), that is a copy of its rows, which is how every
// picture is redrawn before a stroke or an effect goes over it. Pixels without alpha read as opaque.
// Answers whether the bitmap was drawn.
bool drawnAsCopyOntoUntouchedContext(CGContext& context, CGRect rect, const CGImage& image) {
    const CGContextGraphicsState& state = context.state;
    if (context.pixelsWritten() || state.blendMode != kCGBlendModeNormal || state.alpha < 1 || state.mask ||
        state.singularCTM) {
        return false;
    }
    cairo_t* cr = context.cairo();
    cairo_surface_t* surface = context.surface();
    const auto width = static_cast<size_t>(cairo_image_surface_get_width(surface));
    const auto height = static_cast<size_t>(cairo_image_surface_get_height(surface));
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || cairo_get_group_target(cr) != surface ||
        image.width() != width || image.height() != height) {
        return false;
    }
    // Bitmap column u sits at x = minX + u sx and row v at y = maxY - v sy (see
    // CairoImagePatternForRect); both must land on the device pixel (u, v).
    rect = CGRectStandardize(rect);
    const double sx = rect.size.width / static_cast<double>(width);
    const double sy = rect.size.height / static_cast<double>(height);
    cairo_matrix_t pixelsToUser;
    cairo_matrix_init(&pixelsToUser, sx, 0, 0, -sy, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_matrix_t pixelsToDevice;
    const cairo_matrix_t userToDevice = context.userToDevice();
    cairo_matrix_multiply(&pixelsToDevice, &pixelsToUser, &userToDevice);
    constexpr double slack = 1e-9;
    if (std::fabs(pixelsToDevice.xx - 1) > slack || std::fabs(pixelsToDevice.yy - 1) > slack ||
        std::fabs(pixelsToDevice.xy) > slack || std::fabs(pixelsToDevice.yx) > slack ||
        std::fabs(pixelsToDevice.x0) > slack || std::fabs(pixelsToDevice.y0) > slack) {
        return false;
    }
    // The rectangle clips the drawing, so it covers every pixel only when it is the whole
    // context; and so must the clip.
    if (!clipIsWholeSurface(cr, surface)) return false;

    context.markPixelsWritten();
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    for (size_t row = 0; row < height; ++row) {
        uint8_t* out = pixels + row * stride;
        std::memcpy(out, image.pixel(0, row), width * 4);
        if (!image.hasAlpha()) {
            for (size_t column = 0; column < width; ++column) out[column * 4 + 3] = 255;
        }
    }
    cairo_surface_mark_dirty(surface);
    return true;
}

}  // namespace

void CGContextFillPath(const CGContextRef& context) {
    if (!context) return;
    const auto color = colorPattern(context->state.fill, context->state.alpha);
    composite(*context, Coverage::fillPath, color.get(), 1, blendOperator(*context));
}

void CGContextStrokePath(const CGContextRef& context) {
    if (!context || strokedAsClearedCapsule(*context)) return;
    const auto color = colorPattern(context->state.stroke, context->state.alpha);
    composite(*context, Coverage::strokePath, color.get(), 1, blendOperator(*context));
}

void CGContextFillRect(const CGContextRef& context, CGRect rect) {
    if (!context) return;
    PathSetAside aside(context->cairo());
    addRect(context->cairo(), rect);
    const auto color = colorPattern(context->state.fill, context->state.alpha);
    composite(*context, Coverage::fillPath, color.get(), 1, blendOperator(*context));
}

void CGContextClearRect(const CGContextRef& context, CGRect rect) {
    if (!context) return;
    PathSetAside aside(context->cairo());
    addRect(context->cairo(), rect);
    const auto nothing = colorPattern({0, 0, 0, 0}, 1);
    composite(*context, Coverage::fillPath, nothing.get(), 1, CAIRO_OPERATOR_CLEAR);
}

void CGContextDrawImage(const CGContextRef& context, CGRect rect, const CGImageRef& image) {
    if (!context || !image || drawnAsCopyOntoUntouchedContext(*context, rect, *image)) return;
    const auto surface = CairoSurfaceForImage(*image);
    if (!surface) return;
    const auto pattern = CairoImagePatternForRect(surface.get(), rect, context->userToDevice());
    if (!pattern) return;
    PathSetAside aside(context->cairo());
    addRect(context->cairo(), rect);
    composite(*context, Coverage::clipToPathAndPaint, pattern.get(), context->state.alpha, blendOperator(*context));
}

void CGContextClipToRect(const CGContextRef& context, CGRect rect) {
    if (!context || context->state.singularCTM) return;
    PathSetAside aside(context->cairo());
    addRect(context->cairo(), rect);
    cairo_clip(context->cairo());
}

void CGContextClipToMask(const CGContextRef& context, CGRect rect, const CGImageRef& mask) {
    if (!context || !mask) return;
    cairo_surface_t* target = context->surface();
    std::shared_ptr<cairo_surface_t> clip(
        cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(target),
                                   cairo_image_surface_get_height(target)),
        cairo_surface_destroy);
    if (cairo_surface_status(clip.get()) != CAIRO_STATUS_SUCCESS) return;

    // A mask that cannot be read or placed leaves the clip empty rather than lifting it.
    const auto source = maskSource(*mask);
    const cairo_matrix_t userToDevice = context->userToDevice();
    const auto pattern = source && !context->state.singularCTM
                             ? CairoImagePatternForRect(source.get(), rect, userToDevice)
                             : nullptr;
    cairo_t* cr = cairo_create(clip.get());
    if (pattern) {
        cairo_set_matrix(cr, &userToDevice);
        addRect(cr, rect);
        cairo_clip(cr);
        cairo_set_source(cr, pattern.get());
        cairo_paint(cr);
        if (context->state.mask) {
            // Masks clipped one after another multiply.
            cairo_reset_clip(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, context->state.mask.get(), 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_IN);
            cairo_paint(cr);
        }
    }
    cairo_destroy(cr);
    context->state.mask = std::move(clip);
}
