#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/CGContext+State.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CairoBlendMode.h"
#include "platform/graphics/CairoImageSource.h"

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

}  // namespace

void CGContextFillPath(const CGContextRef& context) {
    if (!context) return;
    const auto color = colorPattern(context->state.fill, context->state.alpha);
    composite(*context, Coverage::fillPath, color.get(), 1, blendOperator(*context));
}

void CGContextStrokePath(const CGContextRef& context) {
    if (!context) return;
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
    if (!context || !image) return;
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
