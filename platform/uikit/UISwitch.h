#pragma once

#include "platform/uikit/UIControl.h"

// An on/off switch. A tap released on it turns it over and sends value changed; setOn in code
// sends nothing.
class UISwitch : public UIControl {
public:
    static constexpr CGFloat defaultWidth = 51;
    static constexpr CGFloat defaultHeight = 31;

    UISwitch();
    explicit UISwitch(CGRect frame);

    bool isOn() const { return on_; }
    // `animated` only changes how the knob gets there; isOn answers the new state at once.
    void setOn(bool on, bool animated = false);

    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;
    CGSize intrinsicContentSize() const override { return CGSizeMake(defaultWidth, defaultHeight); }

private:
    void showState();

    bool on_ = false;
};
