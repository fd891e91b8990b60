#pragma once

#include "platform/uikit/UIControl.h"

// A pair of buttons, minus and plus, that step a value through a range. A tap released on the
// minus half lowers the value by stepValue, one on the plus half raises it; the value stays in the
// range (the half that can go no further does nothing) and each change sends value changed. Values
// set in code are clamped and send no action.
class UIStepper : public UIControl {
public:
    static constexpr CGFloat defaultWidth = 94;
    static constexpr CGFloat defaultHeight = 29;

    UIStepper();
    explicit UIStepper(CGRect frame);

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue() const { return minimumValue_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximumValue_; }
    void setMaximumValue(double maximum);
    double stepValue() const { return stepValue_; }
    // A step that is not above zero is refused, as on the platform.
    void setStepValue(double step);

    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;
    CGSize intrinsicContentSize() const override { return CGSizeMake(defaultWidth, defaultHeight); }

private:
    void stepBy(double delta);

    double value_ = 0;
    double minimumValue_ = 0;
    double maximumValue_ = 100;
    double stepValue_ = 1;
};
