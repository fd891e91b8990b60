#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/uikit/UIView.h"

// Draws view trees into a context, reading every animatable value through the layers'
// presentation(). For each visible view (not hidden, opacity above 0), in its own coordinates:
// the shadow; the background filled in the rounded bounds; the layer's contents placed by the
// content mode; drawRect; the layer's own drawing; the subviews in order; the border on top. A
// view that masks to its bounds clips its contents, drawing and subviews to the rounded bounds.
// An opacity below 1 applies to the view and its subviews as one group, so overlapping subviews
// do not show through one another.
// A layer in a transition blends the old picture its presentation carries with this drawing.
class UIViewRenderer {
public:
    // Draws the view where it sits in its superview: the context's user space is the superview's
    // coordinate space (for a window, the screen's).
    static void renderTree(const CGContextRef& context, UIView& view);
    // Draws the view in its own bounds coordinates, ignoring its centre and transform.
    static void renderInOwnBounds(const CGContextRef& context, UIView& view);
    // Where content of the given size goes inside bounds for a content mode.
    static CGRect contentRect(UIViewContentMode mode, CGSize contentSize, CGRect bounds);
};
