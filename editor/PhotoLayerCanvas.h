#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"

// The photo layer's picture while a finger erases it. Rendering each brush segment into a new
// picture cost two copies of the whole picture (redrawing it, then taking it out of the context),
// far more than the segment's own pixels. Here two bitmaps take turns instead: the one on screen,
// and a spare that lags it by the pixels the last segment changed. A segment brings the spare up
// to date in those pixels, erases itself into it, and the spare goes on screen.
//
// A bitmap is only written while nothing but the canvas holds it, so a picture handed out earlier
// never changes under whoever kept it; such a picture simply costs the canvas a full copy.
class PhotoLayerCanvas {
public:
    using Drawing = std::function<void(const CGContextRef&)>;

    // `current` with `draw` drawn over it, as a picture of the same size and scale: exactly what
    // redrawing `current` into a new transparent context of its size and drawing over it gives.
    // `changed` bounds, in points, every pixel the drawing may change. nullptr, with nothing drawn,
    // when `current` is not an upright premultiplied picture of `size` at `scale` or no memory can
    // be had; the caller then draws the general way.
    UIImagePtr drawnOver(const UIImagePtr& current, CGSize size, CGFloat scale, CGRect changed, const Drawing& draw);

    // Lets go of both bitmaps (a screen that goes away keeps no pictures alive).
    void clear();

private:
    struct PixelBox {
        size_t x0, y0, x1, y1;
    };

    static PixelBox pixelsUnder(CGRect rect, CGFloat scale, size_t width, size_t height);
    // A bitmap of the given size that only the canvas holds, with the spare's memory when it can.
    std::shared_ptr<CGImage> writableBitmap(size_t width, size_t height);

    UIImagePtr shown_;
    std::shared_ptr<CGImage> front_;
    std::shared_ptr<CGImage> spare_;
    // Where the spare differs from the front; nothing when the spare holds no earlier front.
    std::optional<PixelBox> spareLag_;
};
