#include "platform/uikit/UIPanGestureRecognizer.h"

#include <cmath>

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

CGPoint UIPanGestureRecognizer::translationInView(const std::shared_ptr<UIView>& view) const {
    const CGPoint current = toView(latest_.location, view);
    const CGPoint origin = toView(origin_, view);
    return CGPointMake(current.x - origin.x, current.y - origin.y);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view) {
    const CGPoint current = toView(latest_.location, view);
    origin_ = fromView(CGPointMake(current.x - translation.x, current.y - translation.y), view);
}

CGPoint UIPanGestureRecognizer::velocityInView(const std::shared_ptr<UIView>& view) const {
    const double elapsed = latest_.time - previous_.time;
    if (elapsed <= 0) return CGPointZero;
    const CGPoint from = toView(previous_.location, view);
    const CGPoint to = toView(latest_.location, view);
    return CGPointMake((to.x - from.x) / elapsed, (to.y - from.y) / elapsed);
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (touches.empty() || this->touches().size() > 1) return;
    latest_ = Sample{touches.front()->locationInView(nullptr), touches.front()->timestamp()};
    previous_ = latest_;
    origin_ = latest_.location;
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    record(touches);
    if (state() == UIGestureRecognizerStatePossible) {
        const CGFloat moved = std::hypot(latest_.location.x - origin_.x, latest_.location.y - origin_.y);
        if (moved >= hysteresis) setState(UIGestureRecognizerStateBegan);
    } else {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*) {
    record(touches);
    const bool underWay = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
    setState(underWay ? UIGestureRecognizerStateEnded : UIGestureRecognizerStateFailed);
}

void UIPanGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*) {
    const bool underWay = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
    setState(underWay ? UIGestureRecognizerStateCancelled : UIGestureRecognizerStateFailed);
}

void UIPanGestureRecognizer::reset() {
    origin_ = CGPointZero;
    previous_ = latest_ = Sample{};
}

void UIPanGestureRecognizer::record(const UITouchSet& touches) {
    if (touches.empty()) return;
    const Sample sample{touches.front()->locationInView(nullptr), touches.front()->timestamp()};
    // A lift-off at the place of the last move keeps the velocity of that move.
    if (sample.location.x == latest_.location.x && sample.location.y == latest_.location.y) return;
    previous_ = latest_;
    latest_ = sample;
}

CGPoint UIPanGestureRecognizer::toView(CGPoint windowPoint, const std::shared_ptr<UIView>& view) const {
    const auto owner = this->view();
    const auto window = owner ? owner->window() : nullptr;
    if (!view || !window || view == window) return windowPoint;
    return view->convertPointFromView(windowPoint, window);
}

CGPoint UIPanGestureRecognizer::fromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    const auto owner = this->view();
    const auto window = owner ? owner->window() : nullptr;
    if (!view || !window || view == window) return point;
    return view->convertPointToView(point, window);
}
