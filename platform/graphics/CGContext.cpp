#include "platform/graphics/CGContext.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "platform/graphics/PixelBufferPool.h"
#include "platform/graphics/private/CGContext+Cairo.h"
#include "platform/graphics/private/CGContext+State.h"
#include "platform/graphics/private/CairoBlendMode.h"

CGContext::CGContext(CairoSurfacePtr surface, bool opaque, CGFloat scale)
    : surface_(std::move(surface)), cairo_(cairo_create(surface_.get())), opaque_(opaque), scale_(scale) {
    cairo_scale(cairo_, scale, scale);
    // Core Graphics strokes one point wide by default, cairo two.
    cairo_set_line_width(cairo_, 1);
}

CGContext::~CGContext() { cairo_destroy(cairo_); }

void CGContext::preparePixels() {
    if (pixelsWritten_) return;
    cairo_surface_t* surface = surface_.get();
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                    static_cast<size_t>(cairo_image_surface_get_height(surface)));
    cairo_surface_mark_dirty(surface);
    pixelsWritten_ = true;
}

cairo_matrix_t CGContext::userToDevice() const {
    if (state.singularCTM) return *state.singularCTM;
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo_, &matrix);
    return matrix;
}

CGContextRef CGBitmapContextCreate(size_t pixelWidth, size_t pixelHeight, bool opaque, CGFloat scale) {
    constexpr size_t cairoLimit = 32767;
    if (pixelWidth == 0 || pixelHeight == 0 || pixelWidth > cairoLimit || pixelHeight > cairoLimit) return nullptr;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // An opaque context has no alpha to keep: cairo treats every pixel as opaque, and what the
    // clear mode leaves behind is black, as in a bitmap that skips its alpha byte.
    const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    const int stride = cairo_format_stride_for_width(format, static_cast<int>(pixelWidth));
    if (stride <= 0) return nullptr;
    // The pixels come from the pool and go back to it with the surface; the context clears them
    // when it first uses them.
    void* pixels = PixelBufferPool::shared().acquire(static_cast<size_t>(stride) * pixelHeight);
    if (!pixels) return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), format,
                                                                static_cast<int>(pixelWidth),
                                                                static_cast<int>(pixelHeight), stride));
    static cairo_user_data_key_t pooledPixelsKey;
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &pooledPixelsKey, pixels, [](void* memory) {
            PixelBufferPool::shared().release(memory);
        }) != CAIRO_STATUS_SUCCESS) {
        PixelBufferPool::shared().release(pixels);
        return nullptr;
    }
    auto context = std::make_shared<CGContext>(std::move(surface), opaque, scale);
    if (cairo_status(context->cairo()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return context;
}

CGContextRef CGBitmapContextCreate(uint8_t* pixels, size_t pixelWidth, size_t pixelHeight, size_t bytesPerRow,
                                   CGFloat scale) {
    constexpr size_t cairoLimit = 32767;
    if (!pixels || pixelWidth == 0 || pixelHeight == 0 || pixelWidth > cairoLimit || pixelHeight > cairoLimit ||
        bytesPerRow % 4 != 0 || bytesPerRow < pixelWidth * 4 || bytesPerRow > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    CairoSurfacePtr surface(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32,
                                                                static_cast<int>(pixelWidth),
                                                                static_cast<int>(pixelHeight),
                                                                static_cast<int>(bytesPerRow)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    auto context = std::make_shared<CGContext>(std::move(surface), false, scale);
    if (cairo_status(context->cairo()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // The pixels hold a picture already; they must not be cleared on first use.
    context->markPixelsWritten();
    return context;
}

CGImageRef CGBitmapContextCreateImage(const CGContextRef& context) {
    if (!context) return nullptr;
    context->preparePixels();
    cairo_surface_t* surface = context->surface();
    cairo_surface_flush(surface);
    const auto width = static_cast<size_t>(cairo_image_surface_get_width(surface));
    const auto height = static_cast<size_t>(cairo_image_surface_get_height(surface));
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    auto image = CGImage::copyOf(cairo_image_surface_get_data(surface), width, height, stride,
                                 context->opaque() ? kOpaqueBGRA : kPremultipliedBGRA);
    if (image && context->opaque()) {
        // Cairo leaves the unused byte of an opaque pixel undefined; a bitmap without alpha keeps
        // it at 255.
        uint8_t* pixels = image->mutableData();
        for (size_t row = 0; row < height; ++row) {
            uint8_t* pixel = pixels + row * image->bytesPerRow();
            for (size_t column = 0; column < width; ++column, pixel += 4) pixel[3] = 255;
        }
    }
    return image;
}

size_t CGBitmapContextGetWidth(const CGContextRef& context) {
    return context ? static_cast<size_t>(cairo_image_surface_get_width(context->surface())) : 0;
}

size_t CGBitmapContextGetHeight(const CGContextRef& context) {
    return context ? static_cast<size_t>(cairo_image_surface_get_height(context->surface())) : 0;
}

cairo_t* CGContextGetCairo(const CGContextRef& context) {
    if (!context) return nullptr;
    // Whoever asks for cairo may draw with it.
    context->preparePixels();
    return context->cairo();
}

void CGContextSaveGState(const CGContextRef& context) {
    if (!context) return;
    cairo_save(context->cairo());
    context->savedStates.push_back(context->state);
}

void CGContextRestoreGState(const CGContextRef& context) {
    if (!context || context->savedStates.empty()) return;
    cairo_restore(context->cairo());
    context->state = std::move(context->savedStates.back());
    context->savedStates.pop_back();
}

void CGContextConcatCTM(const CGContextRef& context, const CGAffineTransform& transform) {
    if (!context) return;
    cairo_matrix_t applied;
    cairo_matrix_init(&applied, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
    const cairo_matrix_t current = context->userToDevice();
    cairo_matrix_t combined;
    cairo_matrix_multiply(&combined, &applied, &current);
    const double determinant = combined.xx * combined.yy - combined.yx * combined.xy;
    const bool invertible = determinant != 0 && std::isfinite(determinant) && std::isfinite(combined.x0) &&
                            std::isfinite(combined.y0);
    if (invertible && !context->state.singularCTM) {
        cairo_set_matrix(context->cairo(), &combined);
    } else {
        context->state.singularCTM = combined;
    }
}

void CGContextScaleCTM(const CGContextRef& context, CGFloat sx, CGFloat sy) {
    CGContextConcatCTM(context, CGAffineTransformMakeScale(sx, sy));
}

void CGContextTranslateCTM(const CGContextRef& context, CGFloat tx, CGFloat ty) {
    CGContextConcatCTM(context, CGAffineTransformMakeTranslation(tx, ty));
}

void CGContextRotateCTM(const CGContextRef& context, CGFloat angle) {
    CGContextConcatCTM(context, CGAffineTransformMakeRotation(angle));
}

CGAffineTransform CGContextGetCTM(const CGContextRef& context) {
    if (!context) return CGAffineTransformIdentity;
    const cairo_matrix_t m = context->userToDevice();
    const CGFloat s = context->scale();
    return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

void CGContextSetAlpha(const CGContextRef& context, CGFloat alpha) {
    if (context) context->state.alpha = alpha > 0 ? (alpha < 1 ? alpha : 1) : 0;
}

void CGContextSetBlendMode(const CGContextRef& context, CGBlendMode mode) {
    if (!context) return;
    context->state.blendMode = mode;
    // Code that draws through cairo directly (text) composites with the same operator.
    cairo_set_operator(context->cairo(), CairoOperatorForBlendMode(mode));
}

void CGContextSetShouldAntialias(const CGContextRef& context, bool antialias) {
    if (context) cairo_set_antialias(context->cairo(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

namespace {

// Only grey (2 components) and RGB (4 components) colours exist here; anything else is ignored.
void assignColor(std::array<double, 4>& target, const CGColorRef& color) {
    const size_t count = CGColorGetNumberOfComponents(color);
    const CGFloat* c = CGColorGetComponents(color);
    if (count == 2) target = {c[0], c[0], c[0], c[1]};
    if (count == 4) target = {c[0], c[1], c[2], c[3]};
}

}  // namespace

void CGContextSetFillColorWithColor(const CGContextRef& context, const CGColorRef& color) {
    if (context) assignColor(context->state.fill, color);
}

void CGContextSetStrokeColorWithColor(const CGContextRef& context, const CGColorRef& color) {
    if (context) assignColor(context->state.stroke, color);
}

void CGContextSetLineWidth(const CGContextRef& context, CGFloat width) {
    if (context && width >= 0 && std::isfinite(width)) cairo_set_line_width(context->cairo(), width);
}

void CGContextSetLineCap(const CGContextRef& context, CGLineCap cap) {
    if (!context) return;
    const cairo_line_cap_t cairoCap = cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                                      : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT;
    cairo_set_line_cap(context->cairo(), cairoCap);
}

void CGContextSetLineJoin(const CGContextRef& context, CGLineJoin join) {
    if (!context) return;
    const cairo_line_join_t cairoJoin = join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                        : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER;
    cairo_set_line_join(context->cairo(), cairoJoin);
}

void CGContextBeginPath(const CGContextRef& context) {
    if (context) cairo_new_path(context->cairo());
}

void CGContextMoveToPoint(const CGContextRef& context, CGFloat x, CGFloat y) {
    if (context && !context->state.singularCTM) cairo_move_to(context->cairo(), x, y);
}

void CGContextAddLineToPoint(const CGContextRef& context, CGFloat x, CGFloat y) {
    if (context && !context->state.singularCTM) cairo_line_to(context->cairo(), x, y);
}

void CGContextAddRect(const CGContextRef& context, CGRect rect) {
    if (context && !context->state.singularCTM) {
        cairo_rectangle(context->cairo(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
}

void CGContextAddEllipseInRect(const CGContextRef& context, CGRect rect) {
    rect = CGRectStandardize(rect);
    if (!context || context->state.singularCTM || CGRectIsEmpty(rect)) return;
    cairo_t* cr = context->cairo();
    // The unit circle is scaled into the rectangle; the path keeps its device coordinates when
    // the transform is restored.
    cairo_save(cr);
    cairo_translate(cr, CGRectGetMidX(rect), CGRectGetMidY(rect));
    cairo_scale(cr, rect.size.width / 2, rect.size.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void CGContextClosePath(const CGContextRef& context) {
    if (context) cairo_close_path(context->cairo());
}
