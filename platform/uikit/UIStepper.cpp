#include "platform/uikit/UIStepper.h"

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UITouch.h"

namespace {

constexpr CGFloat glyphLength = 13;
constexpr CGFloat glyphThickness = 2;

UIColorPtr tint() { return UIColor::colorWithRed(0, 0.478, 1, 1); }

}  // namespace

UIStepper::UIStepper() : UIStepper(CGRectMake(0, 0, defaultWidth, defaultHeight)) {}

UIStepper::UIStepper(CGRect frame) : UIControl(frame) {
    layer()->setCornerRadius(5);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(tint()->CGColor());
}

void UIStepper::setValue(double value) {
    value_ = std::clamp(value, minimumValue_, maximumValue_);
    setNeedsDisplay();
}

void UIStepper::setMinimumValue(double minimum) {
    minimumValue_ = minimum;
    maximumValue_ = std::max(maximumValue_, minimum);
    setValue(value_);
}

void UIStepper::setMaximumValue(double maximum) {
    maximumValue_ = maximum;
    minimumValue_ = std::min(minimumValue_, maximum);
    setValue(value_);
}

void UIStepper::setStepValue(double step) {
    if (step > 0) stepValue_ = step;
}

void UIStepper::endTrackingWithTouch(UITouch* touch, UIEvent*) {
    if (!touch || !isTouchInside()) return;
    const CGPoint point = touch->locationInView(UIView::shared_from_this());
    stepBy(point.x < CGRectGetMidX(bounds()) ? -stepValue_ : stepValue_);
}

void UIStepper::stepBy(double delta) {
    const double before = value_;
    setValue(value_ + delta);
    if (value_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIStepper::drawRect(CGRect rect) {
    const auto context = UIGraphicsGetCurrentContext();
    const CGFloat middle = CGRectGetMidX(rect);
    const CGFloat centreY = CGRectGetMidY(rect);
    const auto enabledTint = tint();
    const auto disabledTint = UIColor::colorWithWhite(0.78, 1);
    CGContextSetFillColorWithColor(context, enabledTint->CGColor());
    CGContextFillRect(context, CGRectMake(middle - 0.5, rect.origin.y, 1, rect.size.height));

    const auto fillGlyph = [&](CGFloat centreX, bool plus, bool canStep) {
        CGContextSetFillColorWithColor(context, (canStep ? enabledTint : disabledTint)->CGColor());
        CGContextFillRect(context, CGRectMake(centreX - glyphLength / 2, centreY - glyphThickness / 2, glyphLength,
                                              glyphThickness));
        if (plus) {
            CGContextFillRect(context, CGRectMake(centreX - glyphThickness / 2, centreY - glyphLength / 2,
                                                  glyphThickness, glyphLength));
        }
    };
    fillGlyph((rect.origin.x + middle) / 2, false, value_ > minimumValue_);
    fillGlyph((middle + CGRectGetMaxX(rect)) / 2, true, value_ < maximumValue_);
}
