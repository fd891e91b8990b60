#pragma once

#include <functional>

#include "platform/graphics/CGGeometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A shape of a layer (its rounded background, its border ring, its blurred shadow) rasterised
// once into an alpha mask in device pixels and painted from there in later frames, for as long
// as the shape and the way the layer's coordinates map onto device pixels stay the same. This is
// the backing store the platform keeps per layer: a screen that does not change pays for
// tessellating and blurring once.
class LayerShapeMask {
public:
    // What the mask's pixels depend on. The translation counts only through its fraction of a
    // pixel: a whole-pixel move reuses the mask at the new place.
    struct Key {
        CGRect shape{};
        CGFloat cornerRadius = 0;
        CGFloat ringWidth = 0;
        CGFloat blurRadius = 0;
        CGSize offset{};
        bool antialias = true;
        double xx = 0, yx = 0, xy = 0, yy = 0;
        double fractionX = 0, fractionY = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    using DrawShape = std::function<void(cairo_t*)>;

    LayerShapeMask() = default;
    ~LayerShapeMask();
    LayerShapeMask(const LayerShapeMask&) = delete;
    LayerShapeMask& operator=(const LayerShapeMask&) = delete;

    // The key for drawing with the context's current transform; the caller fills in the shape.
    static Key keyFor(cairo_t* cairo);

    // Paints the mask with the context's current source. `reach` bounds what the (blurred) shape
    // can cover, in user space with the offset applied; drawShape fills the shape in user space,
    // without the offset, into the context it is given.
    void paint(cairo_t* cairo, CGRect reach, const Key& key, const DrawShape& drawShape);
    // The same for a shape that may change from frame to frame (a layer's content): made afresh
    // each time and drawn through the target context itself, so that drawing that goes through
    // the current graphics context lands in the mask too.
    static void paintUncached(cairo_t* cairo, CGRect reach, const Key& key, const DrawShape& drawShape);

private:
    void release();

    Key key_;
    cairo_surface_t* surface_ = nullptr;
    // Device position of the mask's first pixel, less the user-space origin's device position.
    double deltaX_ = 0, deltaY_ = 0;
};

// The masks the renderer keeps for one layer.
struct LayerShapeMasks {
    LayerShapeMask background;
    LayerShapeMask border;
    LayerShapeMask shadow;
};
