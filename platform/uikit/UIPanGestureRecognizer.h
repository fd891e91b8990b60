#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// A continuous gesture: a finger dragged across the view. It begins once the finger has moved
// `hysteresis` points from where it touched down, changes with every move after that, and ends when
// the finger lifts; lifting before it began makes it fail.
//
// The translation counts from the touch-down point (so the first report already includes the
// hysteresis) unless setTranslation moves its origin.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat hysteresis = 10;

    // In the given view's coordinates (null: the window's).
    CGPoint translationInView(const std::shared_ptr<UIView>& view) const;
    void setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view);
    // Points per second over the last move, in the given view's coordinates.
    CGPoint velocityInView(const std::shared_ptr<UIView>& view) const;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    struct Sample {
        CGPoint location;
        double time;
    };
    CGPoint toView(CGPoint windowPoint, const std::shared_ptr<UIView>& view) const;
    CGPoint fromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    void record(const UITouchSet& touches);

    CGPoint origin_{};
    Sample previous_{};
    Sample latest_{};
};
