#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/CGGeometry.h"

class UIGestureRecognizer;
class UIView;
class UIWindow;

enum UITouchPhase {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

// One finger on the screen, from touch-down to lift-off. The location is kept in the window's
// coordinates and converted into any view's on request, so a touch that leaves the view it began
// on still reports where it is relative to that view. The touch keeps its view for as long as
// someone holds the touch.
class UITouch {
public:
    UITouch(std::shared_ptr<UIView> view, std::shared_ptr<UIWindow> window, CGPoint location, double timestamp,
            int tapCount);

    UITouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    const std::shared_ptr<UIView>& view() const { return view_; }
    std::shared_ptr<UIWindow> window() const { return window_.lock(); }
    // The recognisers this touch is delivered to, from the touched view's up to the window's.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // A null view stands for the window.
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    CGPoint previousLocationInView(const std::shared_ptr<UIView>& view) const;

    // The touch dispatcher moves the touch along; nothing else changes it.
    void update(UITouchPhase phase, CGPoint location, double timestamp);
    void setGestureRecognizers(std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers) {
        recognizers_ = std::move(recognizers);
    }

private:
    CGPoint convertFromWindow(CGPoint point, const std::shared_ptr<UIView>& view) const;

    std::shared_ptr<UIView> view_;
    // Weak, so that a touch kept by its window's dispatcher does not keep the window alive.
    std::weak_ptr<UIWindow> window_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    CGPoint location_;
    CGPoint previousLocation_;
    double timestamp_;
    int tapCount_;
    UITouchPhase phase_ = UITouchPhaseBegan;
};
