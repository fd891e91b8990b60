#include "platform/uikit/UISwitch.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"

namespace {
constexpr CGFloat knobInset = 2;
}

UISwitch::UISwitch() : UISwitch(CGRectMake(0, 0, defaultWidth, defaultHeight)) {}

UISwitch::UISwitch(CGRect frame) : UIControl(frame) {
    layer()->setCornerRadius(defaultHeight / 2);
    showState();
}

void UISwitch::setOn(bool on, bool) {
    on_ = on;
    showState();
}

void UISwitch::showState() {
    setBackgroundColor(on_ ? UIColor::colorWithRed(0.204, 0.78, 0.349, 1) : UIColor::colorWithWhite(0.9, 1));
    setNeedsDisplay();
}

void UISwitch::endTrackingWithTouch(UITouch*, UIEvent*) {
    if (!isTouchInside()) return;
    setOn(!on_);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISwitch::drawRect(CGRect rect) {
    const auto context = UIGraphicsGetCurrentContext();
    const CGFloat diameter = rect.size.height - 2 * knobInset;
    const CGFloat x = on_ ? CGRectGetMaxX(rect) - knobInset - diameter : rect.origin.x + knobInset;
    CGContextSetFillColorWithColor(context, UIColor::whiteColor()->CGColor());
    CGContextBeginPath(context);
    CGContextAddEllipseInRect(context, CGRectMake(x, rect.origin.y + knobInset, diameter, diameter));
    CGContextFillPath(context);
}
