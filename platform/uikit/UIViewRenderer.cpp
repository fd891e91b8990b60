#include "platform/uikit/UIViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/private/CGContext+Cairo.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/private/CairoColor.h"
#include "platform/uikit/private/LayerShapeMask.h"

namespace {

// A shadow blurs like a Gaussian whose deviation is half its radius; three deviations hold all
// that is visible of it.
constexpr double kShadowReachPerRadius = 1.5;

struct Frame {
    const CGContextRef& context;
    cairo_t* cairo;
};

cairo_matrix_t cairoMatrix(const CGAffineTransform& t) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return matrix;
}

CGFloat clampedRadius(CGFloat radius, CGRect rect) {
    return std::clamp<CGFloat>(radius, 0, std::min(std::fabs(rect.size.width), std::fabs(rect.size.height)) / 2);
}

void addRoundedRect(cairo_t* cairo, CGRect rect, CGFloat radius) {
    rect = CGRectStandardize(rect);
    radius = clampedRadius(radius, rect);
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (radius <= 0) {
        cairo_rectangle(cairo, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

void setSource(cairo_t* cairo, const CairoColor& color, double alpha = 1) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha * alpha);
}

bool isVisibleColor(const CGColorRef& color) { return color && CGColorGetAlpha(color) > 0; }

bool isShown(const CALayer& layer, const CALayerPresentation& values) {
    return !layer.isHidden() && values.opacity > 0;
}

// A layer in the middle of a transition shows its old picture even when it is now hidden.
bool isDrawn(const CALayer& layer, const CALayerPresentation& values) {
    return isShown(layer, values) || values.crossFade;
}

// Without edge antialiasing the platform draws the straight edges of a turned layer hard.
bool wantsHardEdges(cairo_t* cairo, const CALayer& layer, CGFloat radius) {
    if (layer.allowsEdgeAntialiasing() || radius > 0) return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    return matrix.xy != 0 || matrix.yx != 0;
}

void renderPlaced(const Frame& frame, UIView& view);
void renderBody(const Frame& frame, UIView& view, CALayer& layer, const CALayerPresentation& values);
CGRect visualExtent(UIView& view, const CALayerPresentation& values, bool withShadow);

CGRect shadowExtent(const CALayer& layer, CGRect shape) {
    const CGFloat reach = layer.shadowRadius() * kShadowReachPerRadius + 1;
    return CGRectOffset(CGRectInset(shape, -reach, -reach), layer.shadowOffset().width, layer.shadowOffset().height);
}

bool hasShadow(const CALayer& layer) { return layer.shadowOpacity() > 0 && isVisibleColor(layer.shadowColor()); }

// Only a visible background fills the layer's rounded bounds; a border alone is a ring around
// whatever the content leaves clear, and its shadow has to be a ring too.
bool hasFilledBody(const CALayerPresentation& values) { return isVisibleColor(values.backgroundColor); }

// Everything the view and its subviews may paint, in the view's coordinates.
CGRect visualExtent(UIView& view, const CALayerPresentation& values, bool withShadow) {
    const CALayer& layer = *view.layer();
    CGRect extent = values.bounds;
    if (values.crossFade) extent = CGRectUnion(extent, values.crossFade->rect);
    if (const auto& contents = layer.contents()) {
        extent = CGRectUnion(extent, UIViewRenderer::contentRect(view.contentMode(), contents->size(), values.bounds));
    }
    if (!layer.masksToBounds()) {
        for (const auto& subview : view.subviews()) {
            const CALayerPresentation child = subview->layer()->presentation();
            if (!isDrawn(*subview->layer(), child)) continue;
            const CGRect childExtent = visualExtent(*subview, child, true);
            extent = CGRectUnion(
                extent, CGRectApplyAffineTransform(
                            childExtent, UIViewPlacementTransform(child.position, child.bounds, child.transform)));
        }
    }
    // A layer that masks to its bounds keeps its shadow inside them too, as on the platform.
    if (withShadow && hasShadow(layer) && !layer.masksToBounds()) {
        const CGRect shape = layer.shadowPath()      ? *layer.shadowPath()
                             : hasFilledBody(values) ? values.bounds
                                                     : visualExtent(view, values, false);
        extent = CGRectUnion(extent, shadowExtent(layer, shape));
    }
    return extent;
}

// Draws a blurred, offset copy of the layer's shape (its shadow path, its rounded bounds when it
// has a visible background, else what it draws: its content and its border) in the shadow colour,
// under the layer. A layer that masks to its bounds clips its shadow to them like everything else
// it draws, so no shadow shows around it.
void renderShadow(const Frame& frame, UIView& view, CALayer& layer, const CALayerPresentation& values) {
    cairo_t* cairo = frame.cairo;
    cairo_save(cairo);
    if (layer.masksToBounds()) {
        addRoundedRect(cairo, values.bounds, clampedRadius(layer.cornerRadius(), values.bounds));
        cairo_clip(cairo);
    }
    const bool shaped = layer.shadowPath() || hasFilledBody(values);
    LayerShapeMask::Key key = LayerShapeMask::keyFor(cairo);
    key.shape = layer.shadowPath() ? *layer.shadowPath() : shaped ? values.bounds : visualExtent(view, values, false);
    key.cornerRadius = layer.shadowPath() ? 0 : clampedRadius(layer.cornerRadius(), key.shape);
    key.blurRadius = layer.shadowRadius();
    key.offset = layer.shadowOffset();
    setSource(cairo, CairoColor::from(layer.shadowColor()), layer.shadowOpacity());
    const CGRect reach = shadowExtent(layer, key.shape);
    if (shaped) {
        layer.shapeMasks().shadow.paint(cairo, reach, key, [&key](cairo_t* mask) {
            addRoundedRect(mask, key.shape, key.cornerRadius);
            cairo_fill(mask);
        });
    } else {
        LayerShapeMask::paintUncached(cairo, reach, key, [&](cairo_t*) { renderBody(frame, view, layer, values); });
    }
    cairo_restore(cairo);
}

// Fills the rounded bounds, or the ring of the given width inside them, with the current source.
// Plain rectangles go straight to cairo, which fills them fast; curved shapes and rings are
// tessellated once into the layer's mask.
void fillShape(cairo_t* cairo, LayerShapeMask& cache, CGRect bounds, CGFloat radius, CGFloat ringWidth,
               bool antialias) {
    if (radius <= 0 && ringWidth <= 0) {
        cairo_save(cairo);
        if (!antialias) cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cairo, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
        cairo_fill(cairo);
        cairo_restore(cairo);
        return;
    }
    LayerShapeMask::Key key = LayerShapeMask::keyFor(cairo);
    key.shape = bounds;
    key.cornerRadius = radius;
    key.ringWidth = ringWidth;
    key.antialias = antialias;
    cache.paint(cairo, bounds, key, [&key](cairo_t* mask) {
        addRoundedRect(mask, key.shape, key.cornerRadius);
        if (key.ringWidth > 0) {
            // The border is the ring between the rounded bounds and the same shape inset by its width.
            const CGRect inner = CGRectInset(key.shape, key.ringWidth, key.ringWidth);
            if (!CGRectIsEmpty(inner))
                addRoundedRect(mask, inner, std::max<CGFloat>(key.cornerRadius - key.ringWidth, 0));
            cairo_set_fill_rule(mask, CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_fill(mask);
    });
}

// True when the pattern maps each bitmap pixel exactly onto one device pixel.
bool mapsPixelsOntoPixels(const cairo_matrix_t& m) {
    auto near = [](double value, double target) { return std::fabs(value - target) < 1e-6; };
    return near(m.xx, 1) && near(m.yy, 1) && near(m.xy, 0) && near(m.yx, 0) && near(m.x0, std::round(m.x0)) &&
           near(m.y0, std::round(m.y0));
}

// A layer's contents are sampled linearly, as the platform's layers filter them by default; a
// picture shown at exactly its pixel size is copied pixel for pixel. Pictures that are not
// upright go through UIImage, which knows how to turn them.
void renderContents(const Frame& frame, UIView& view, const CALayer& layer, CGRect bounds) {
    const auto& contents = layer.contents();
    const CGImageRef bitmap = contents ? contents->CGImage() : nullptr;
    if (!bitmap) return;
    const CGRect rect = UIViewRenderer::contentRect(view.contentMode(), contents->size(), bounds);
    if (contents->imageOrientation() != UIImageOrientation::up) {
        contents->drawInRect(rect);
        return;
    }
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    cairo_t* cairo = frame.cairo;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(bitmap->data()), bitmap->hasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
        static_cast<int>(bitmap->width()), static_cast<int>(bitmap->height()), static_cast<int>(bitmap->bytesPerRow()));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t pixelsToUser;
    cairo_matrix_init(&pixelsToUser, rect.size.width / static_cast<double>(bitmap->width()), 0, 0,
                      rect.size.height / static_cast<double>(bitmap->height()), rect.origin.x, rect.origin.y);
    cairo_matrix_t userToDevice, pixelsToDevice;
    cairo_get_matrix(cairo, &userToDevice);
    cairo_matrix_multiply(&pixelsToDevice, &pixelsToUser, &userToDevice);
    cairo_matrix_t userToPixels = pixelsToUser;
    cairo_matrix_invert(&userToPixels);
    cairo_pattern_set_matrix(pattern, &userToPixels);
    cairo_pattern_set_filter(pattern,
                             mapsPixelsOntoPixels(pixelsToDevice) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_source(cairo, pattern);
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void renderOwnDrawing(const Frame& frame, UIView& view, CALayer& layer, CGRect bounds) {
    CGContextSaveGState(frame.context);
    cairo_rectangle(frame.cairo, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_clip(frame.cairo);
    view.drawRect(bounds);
    CGContextRestoreGState(frame.context);
    view.clearNeedsDisplay();
    layer.drawInContext(frame.context);
}

void renderBody(const Frame& frame, UIView& view, CALayer& layer, const CALayerPresentation& values) {
    cairo_t* cairo = frame.cairo;
    const CGRect bounds = values.bounds;
    const CGFloat radius = clampedRadius(layer.cornerRadius(), bounds);
    const bool hardEdges = wantsHardEdges(cairo, layer, radius);
    if (isVisibleColor(values.backgroundColor)) {
        setSource(cairo, CairoColor::from(values.backgroundColor));
        fillShape(cairo, layer.shapeMasks().background, bounds, radius, 0, !hardEdges);
    }
    const bool clips = layer.masksToBounds();
    if (clips) {
        cairo_save(cairo);
        addRoundedRect(cairo, bounds, radius);
        cairo_clip(cairo);
    }
    renderContents(frame, view, layer, bounds);
    renderOwnDrawing(frame, view, layer, bounds);
    const auto subviews = view.subviews();
    for (const auto& subview : subviews) renderPlaced(frame, *subview);
    if (clips) cairo_restore(cairo);
    const CGFloat width = layer.borderWidth();
    if (width > 0 && isVisibleColor(layer.borderColor())) {
        setSource(cairo, CairoColor::from(layer.borderColor()));
        fillShape(cairo, layer.shapeMasks().border, bounds, radius, width, !hardEdges);
    }
}

// Draws the view in its own coordinates, as one group when it is translucent.
void renderLive(const Frame& frame, UIView& view, CALayer& layer, const CALayerPresentation& values) {
    cairo_t* cairo = frame.cairo;
    const double opacity = std::min<double>(values.opacity, 1);
    const bool grouped = opacity < 1;
    if (grouped) {
        // The group only needs to cover what the view can paint, which keeps it small.
        const CGRect extent = visualExtent(view, values, true);
        cairo_save(cairo);
        cairo_rectangle(cairo, extent.origin.x, extent.origin.y, extent.size.width, extent.size.height);
        cairo_clip(cairo);
        cairo_push_group(cairo);
    }
    if (hasShadow(layer)) renderShadow(frame, view, layer, values);
    renderBody(frame, view, layer, values);
    if (grouped) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, opacity);
        cairo_restore(cairo);
    }
}

// Blends the old picture of a transition with the live drawing. Both are weighed inside a group
// of their own and added, so where they cover the same pixels the result is exactly the mix of
// the two, and only then is the group laid over what lies below.
void renderCrossFade(const Frame& frame, UIView& view, CALayer& layer, const CALayerPresentation& values) {
    cairo_t* cairo = frame.cairo;
    const CALayerCrossFade& fade = *values.crossFade;
    const CGRect extent = visualExtent(view, values, true);
    cairo_save(cairo);
    cairo_rectangle(cairo, extent.origin.x, extent.origin.y, extent.size.width, extent.size.height);
    cairo_clip(cairo);
    cairo_push_group(cairo);
    if (isShown(layer, values)) {
        cairo_push_group(cairo);
        renderLive(frame, view, layer, values);
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, fade.fraction);
    }
    if (fade.picture) fade.picture->drawInRect(fade.rect, kCGBlendModePlusLighter, 1 - fade.fraction);
    cairo_pop_group_to_source(cairo);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void renderLocal(const Frame& frame, UIView& view, CALayer& layer, const CALayerPresentation& values) {
    if (values.crossFade) {
        renderCrossFade(frame, view, layer, values);
    } else {
        renderLive(frame, view, layer, values);
    }
}

void renderPlaced(const Frame& frame, UIView& view) {
    const auto layer = view.layer();
    const CALayerPresentation values = layer->presentation();
    if (!isDrawn(*layer, values)) return;
    const CGAffineTransform placement = UIViewPlacementTransform(values.position, values.bounds, values.transform);
    // A view squashed flat (scaled by 0) covers nothing, and cairo refuses such a transform.
    const double determinant = placement.a * placement.d - placement.b * placement.c;
    if (!std::isnormal(determinant) || !std::isfinite(placement.tx) || !std::isfinite(placement.ty)) return;
    cairo_save(frame.cairo);
    const cairo_matrix_t matrix = cairoMatrix(placement);
    cairo_transform(frame.cairo, &matrix);
    renderLocal(frame, view, *layer, values);
    cairo_restore(frame.cairo);
}

}  // namespace

void UIViewRenderer::renderTree(const CGContextRef& context, UIView& view) {
    cairo_t* cairo = context ? CGContextGetCairo(context) : nullptr;
    if (!cairo) return;
    const auto keepAlive = view.shared_from_this();
    UIGraphicsPushContext(context);
    cairo_save(cairo);
    renderPlaced({context, cairo}, view);
    cairo_restore(cairo);
    UIGraphicsPopContext();
}

void UIViewRenderer::renderInOwnBounds(const CGContextRef& context, UIView& view) {
    cairo_t* cairo = context ? CGContextGetCairo(context) : nullptr;
    if (!cairo) return;
    const auto keepAlive = view.shared_from_this();
    const auto layer = view.layer();
    const CALayerPresentation values = layer->presentation();
    if (!isDrawn(*layer, values)) return;
    UIGraphicsPushContext(context);
    cairo_save(cairo);
    cairo_translate(cairo, -values.bounds.origin.x, -values.bounds.origin.y);
    renderLocal({context, cairo}, view, *layer, values);
    cairo_restore(cairo);
    UIGraphicsPopContext();
}

CGRect UIViewRenderer::contentRect(UIViewContentMode mode, CGSize size, CGRect bounds) {
    const CGFloat left = CGRectGetMinX(bounds), top = CGRectGetMinY(bounds);
    const CGFloat width = CGRectGetWidth(bounds), height = CGRectGetHeight(bounds);
    const CGFloat centredX = left + (width - size.width) / 2, centredY = top + (height - size.height) / 2;
    const CGFloat rightX = left + width - size.width, bottomY = top + height - size.height;
    switch (mode) {
        case UIViewContentModeScaleToFill:
        case UIViewContentModeRedraw: return bounds;
        case UIViewContentModeScaleAspectFit:
        case UIViewContentModeScaleAspectFill: {
            if (size.width <= 0 || size.height <= 0) return bounds;
            const CGFloat sx = width / size.width, sy = height / size.height;
            const CGFloat scale = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const CGSize scaled{size.width * scale, size.height * scale};
            return CGRectMake(left + (width - scaled.width) / 2, top + (height - scaled.height) / 2, scaled.width,
                              scaled.height);
        }
        case UIViewContentModeCenter: return {{centredX, centredY}, size};
        case UIViewContentModeTop: return {{centredX, top}, size};
        case UIViewContentModeBottom: return {{centredX, bottomY}, size};
        case UIViewContentModeLeft: return {{left, centredY}, size};
        case UIViewContentModeRight: return {{rightX, centredY}, size};
        case UIViewContentModeTopLeft: return {{left, top}, size};
        case UIViewContentModeTopRight: return {{rightX, top}, size};
        case UIViewContentModeBottomLeft: return {{left, bottomY}, size};
        case UIViewContentModeBottomRight: return {{rightX, bottomY}, size};
    }
    return bounds;
}
