#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// A continuous gesture: two fingers moving apart or together. A mouse is one finger, so the
// window host synthesises pinches (from Ctrl+wheel) through the touch dispatcher, which drives the
// pinch recognisers of the views under the pinch's centre with the calls below.
class UIPinchGestureRecognizer : public UIGestureRecognizer {
public:
    // The scale since the pinch began (1 at the start), unless set otherwise.
    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale);
    // Scale per second over the last change.
    CGFloat velocity() const { return velocity_; }

    CGPoint locationInView(const std::shared_ptr<UIView>& view) const override;
    size_t numberOfTouches() const override { return pinching_ ? 2 : 0; }

    // A synthetic pinch: the two fingers' centre in window coordinates, then the total scale
    // since the start, then the end.
    void beginPinch(CGPoint center, double timestamp);
    void changePinch(CGFloat scale, double timestamp);
    void endPinch();

protected:
    void reset() override;

private:
    CGPoint center_{};
    CGFloat scale_ = 1;
    CGFloat scaleOffset_ = 1;
    CGFloat lastTotalScale_ = 1;
    CGFloat velocity_ = 0;
    double lastTime_ = 0;
    bool pinching_ = false;
};
