#pragma once

#include <map>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"

// A control for choosing a single-precision value in a range by dragging a thumb along a track.
//
// As on the platform, a touch moves the value only when it lands on the thumb (a touch elsewhere on
// the track does nothing); the thumb then follows the finger's horizontal movement. A continuous
// slider sends value changed with every change, a non-continuous one once at the end if the value
// changed. Values set in code are clamped to the range and send no action; `animated` only
// affects how the thumb gets there on screen, so the value reads the new number at once.
//
// The thumb is a white disc unless an image is set for the state; a state without its own image
// shows the normal state's, as a button does. A thumb image gives the thumb its size.
class UISlider : public UIControl {
public:
    static constexpr CGFloat thumbDiameter = 28;
    static constexpr CGFloat trackHeight = 2;
    // How far around the thumb a touch still grabs it.
    static constexpr CGFloat thumbSlop = 10;

    UISlider();
    explicit UISlider(CGRect frame);

    float value() const { return value_; }
    void setValue(float value, bool animated = false);
    // Changing an end of the range moves the other end and the value into the new range if needed.
    float minimumValue() const { return minimumValue_; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return maximumValue_; }
    void setMaximumValue(float maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    UIColorPtr minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(UIColorPtr color);
    UIColorPtr maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(UIColorPtr color);
    UIColorPtr thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(UIColorPtr color);

    void setThumbImage(UIImagePtr image, UIControlState state);
    UIImagePtr thumbImageForState(UIControlState state) const;
    UIImagePtr currentThumbImage() const { return thumbImageForState(state()); }

    // The thumb's rectangle in the bounds for the current value.
    CGRect thumbRect() const;

    bool beginTrackingWithTouch(UITouch& touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch& touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

    void drawRect(CGRect rect) override;
    CGSize intrinsicContentSize() const override;

private:
    float clamped(float value) const;
    // The thumb image's size, or the disc's.
    CGSize thumbSize() const;
    void followTouch(UITouch& touch);

    float value_ = 0;
    float minimumValue_ = 0;
    float maximumValue_ = 1;
    bool continuous_ = true;
    UIColorPtr minimumTrackTint_;
    UIColorPtr maximumTrackTint_;
    UIColorPtr thumbTint_;
    std::map<UIControlState, UIImagePtr> thumbImages_;
    // Where the finger grabbed the thumb, as an offset from the thumb's centre.
    CGFloat grabOffset_ = 0;
    float valueAtStart_ = 0;
};
