#include "controls/LocationFraction.h"

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

CGFloat locationFraction(const UITouch& touch, const std::shared_ptr<UIView>& in, Orientation orientation) {
    const CGPoint location = touch.locationInView(in);
    const CGRect bounds = in->bounds();
    const CGFloat fraction =
        orientation == Orientation::horizontal ? location.x / bounds.size.width : location.y / bounds.size.height;
    // Comparisons leave a fraction that is not a number alone, for the gradient to answer.
    if (fraction < 0) return 0;
    if (fraction > 1) return 1;
    return fraction;
}
