#include "platform/uikit/UITapGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

CGFloat distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

CGPoint UITapGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    if (!touches().empty()) return UIGestureRecognizer::locationInView(view);
    const auto owner = this->view();
    const auto window = owner ? owner->window() : nullptr;
    if (!view || !window || view == window) return lastLocation_;
    return view->convertPointFromView(lastLocation_, window);
}

bool UITapGestureRecognizer::canPreventGestureRecognizer(const UIGestureRecognizer& other) const {
    return dynamic_cast<const UITapGestureRecognizer*>(&other) == nullptr;
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*) {
    stopWaiting();
    if (touches.empty()) return;
    const CGPoint location = touches.front()->locationInView(nullptr);
    if (tapsSoFar_ == 0) {
        firstTapLocation_ = location;
    } else if (distance(location, firstTapLocation_) > allowableTapDistance) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    tapStartLocation_ = location;
    lastLocation_ = location;
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (touches.empty()) return;
    lastLocation_ = touches.front()->locationInView(nullptr);
    if (distance(lastLocation_, tapStartLocation_) > allowableMovement) setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (!touches.empty()) lastLocation_ = touches.front()->locationInView(nullptr);
    ++tapsSoFar_;
    if (tapsSoFar_ >= numberOfTapsRequired_) {
        setState(UIGestureRecognizerStateRecognized);
        return;
    }
    startWaitingForNextTap();
}

void UITapGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*) {
    stopWaiting();
    setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::reset() {
    stopWaiting();
    tapsSoFar_ = 0;
}

void UITapGestureRecognizer::startWaitingForNextTap() {
    std::weak_ptr<UIGestureRecognizer> weakSelf = shared_from_this();
    nextTapTimer_ = NSRunLoop::main().scheduleTimer(maximumTapInterval, false, [weakSelf](NSRunLoopTimer&) {
        auto self = std::static_pointer_cast<UITapGestureRecognizer>(weakSelf.lock());
        if (!self || self->state() != UIGestureRecognizerStatePossible) return;
        self->nextTapTimer_.reset();
        self->setState(UIGestureRecognizerStateFailed);
    });
}

void UITapGestureRecognizer::stopWaiting() {
    if (nextTapTimer_) nextTapTimer_->invalidate();
    nextTapTimer_.reset();
}
