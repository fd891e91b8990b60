#pragma once

#include <memory>

#include "platform/uikit/UIGestureRecognizer.h"

class NSRunLoopTimer;

// A discrete gesture: the required number of taps, each lifted before it moves too far, each next
// tap starting soon enough after the last one and close enough to the first.
//
// Tap recognisers do not make each other fail when one recognises: a single-tap and a double-tap
// recogniser on one view both fire on a double tap, unless a failure requirement says otherwise.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    // How far a finger may move during a tap, and how far a later tap may land from the first.
    static constexpr CGFloat allowableMovement = 10;
    static constexpr CGFloat allowableTapDistance = 45;
    // The longest pause between lifting a finger and touching down for the next tap.
    static constexpr double maximumTapInterval = 0.35;

    int numberOfTapsRequired() const { return numberOfTapsRequired_; }
    void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { numberOfTouchesRequired_ = touches < 1 ? 1 : touches; }

    CGPoint locationInView(const std::shared_ptr<UIView>& view) const override;
    bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const override;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    void startWaitingForNextTap();
    void stopWaiting();

    int numberOfTapsRequired_ = 1;
    int numberOfTouchesRequired_ = 1;
    int tapsSoFar_ = 0;
    CGPoint firstTapLocation_{};
    CGPoint tapStartLocation_{};
    CGPoint lastLocation_{};
    std::shared_ptr<NSRunLoopTimer> nextTapTimer_;
};
