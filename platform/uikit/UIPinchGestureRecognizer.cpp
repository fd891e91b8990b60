#include "platform/uikit/UIPinchGestureRecognizer.h"

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

void UIPinchGestureRecognizer::setScale(CGFloat scale) {
    scale_ = scale;
    // Later changes continue from the scale set here rather than from the pinch's start.
    scaleOffset_ = lastTotalScale_ != 0 ? scale / lastTotalScale_ : scale;
}

CGPoint UIPinchGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    const auto owner = this->view();
    const auto window = owner ? owner->window() : nullptr;
    if (!view || !window || view == window) return center_;
    return view->convertPointFromView(center_, window);
}

void UIPinchGestureRecognizer::beginPinch(CGPoint center, double timestamp) {
    center_ = center;
    pinching_ = true;
    lastTime_ = timestamp;
    lastTotalScale_ = 1;
    scaleOffset_ = 1;
    scale_ = 1;
    velocity_ = 0;
}

void UIPinchGestureRecognizer::changePinch(CGFloat scale, double timestamp) {
    if (!pinching_) return;
    const double elapsed = timestamp - lastTime_;
    velocity_ = elapsed > 0 ? (scale - lastTotalScale_) / elapsed : 0;
    lastTotalScale_ = scale;
    lastTime_ = timestamp;
    scale_ = scale * scaleOffset_;
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateBegan);
    else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateChanged);
}

void UIPinchGestureRecognizer::endPinch() {
    if (!pinching_) return;
    const bool underWay = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
    if (underWay)
        setState(UIGestureRecognizerStateEnded);
    else if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
    pinching_ = false;
}

void UIPinchGestureRecognizer::reset() {
    pinching_ = false;
    scale_ = 1;
    scaleOffset_ = 1;
    lastTotalScale_ = 1;
    velocity_ = 0;
}
