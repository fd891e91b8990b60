#pragma once

#include <cairo.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/private/CairoImageSource.h"

// What the drawing functions keep beside cairo's own state. Line width, caps, joins,
// antialiasing, the rectangle clip and the transform live in cairo and are saved with cairo_save;
// the rest is here because cairo has one source where Core Graphics has a fill and a stroke
// colour, and has no global alpha, blend-mode memory or mask clip.
struct CGContextGraphicsState {
    std::array<double, 4> fill{0, 0, 0, 1};
    std::array<double, 4> stroke{0, 0, 0, 1};
    double alpha = 1;
    CGBlendMode blendMode = kCGBlendModeNormal;
    // Cairo refuses a transform it cannot invert. While the CTM is singular it is kept here,
    // cairo keeps the last good one, and nothing is drawn.
    std::optional<cairo_matrix_t> singularCTM;
    // The intersection of the masks clipped to, as an alpha-only surface in device pixels.
    std::shared_ptr<cairo_surface_t> mask;
};

class CGContext {
public:
    CGContext(CairoSurfacePtr surface, bool opaque, CGFloat scale);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    cairo_t* cairo() const { return cairo_; }
    cairo_surface_t* surface() const { return surface_.get(); }
    bool opaque() const { return opaque_; }
    CGFloat scale() const { return scale_; }

    // The transform from user space to device pixels.
    cairo_matrix_t userToDevice() const;

    CGContextGraphicsState state;
    std::vector<CGContextGraphicsState> savedStates;
    // The bitmap starts fully clear, but its memory is only cleared when something first draws into
    // it or reads it: a picture redrawn whole into a fresh context is copied over it instead. Every
    // call that writes or reads the pixels goes through preparePixels first.
    bool pixelsWritten() const { return pixelsWritten_; }
    void preparePixels();
    // For a drawing that has just written every pixel itself.
    void markPixelsWritten() { pixelsWritten_ = true; }

private:
    CairoSurfacePtr surface_;
    cairo_t* cairo_;
    bool pixelsWritten_ = false;
    bool opaque_;
    CGFloat scale_;
};
