#include "platform/uikit/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/uikit/private/UIGestureArena.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTargetAction(UITargetAction<UIGestureRecognizer> entry) {
    const bool present = std::any_of(targets_.begin(), targets_.end(), [&](const auto& each) {
        return each.isTarget(entry.targetAddress) && each.action == entry.action;
    });
    if (!present) targets_.push_back(std::move(entry));
}

void UIGestureRecognizer::removeTargetAction(const void* target, const std::string& action) {
    std::erase_if(targets_, [&](const auto& each) {
        return (!target || each.isTarget(target)) && (action.empty() || each.action == action);
    });
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    if (state_ == UIGestureRecognizerStateBegan || state_ == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateCancelled);
    else if (state_ == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    if (other && other.get() != this) failureRequirements_.push_back(other);
}

bool UIGestureRecognizer::requiresFailureOf(const UIGestureRecognizer& other) const {
    return std::any_of(failureRequirements_.begin(), failureRequirements_.end(),
                       [&](const auto& each) { return each.lock().get() == &other; });
}

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    if (touches_.empty()) return CGPointZero;
    CGPoint sum = CGPointZero;
    for (const auto& touch : touches_) {
        const CGPoint point = touch->locationInView(view);
        sum.x += point.x;
        sum.y += point.y;
    }
    const auto count = static_cast<CGFloat>(touches_.size());
    return CGPointMake(sum.x / count, sum.y / count);
}

bool UIGestureRecognizer::canPreventGestureRecognizer(const UIGestureRecognizer&) const { return true; }

bool UIGestureRecognizer::canBePreventedByGestureRecognizer(const UIGestureRecognizer&) const { return true; }

void UIGestureRecognizer::receiveTouchesBegan(const UITouchSet& touches, UIEvent* event) {
    // Fingers lifted in an earlier part of a multi-tap gesture no longer count.
    std::erase_if(touches_, [](const auto& touch) {
        return touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled;
    });
    for (const auto& touch : touches)
        if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) touches_.push_back(touch);
    touchesBegan(touches, event);
}

void UIGestureRecognizer::receiveTouchesMoved(const UITouchSet& touches, UIEvent* event) {
    touchesMoved(touches, event);
}

void UIGestureRecognizer::receiveTouchesEnded(const UITouchSet& touches, UIEvent* event) {
    touchesEnded(touches, event);
}

void UIGestureRecognizer::receiveTouchesCancelled(const UITouchSet& touches, UIEvent* event) {
    touchesCancelled(touches, event);
}

void UIGestureRecognizer::resetToPossible() {
    state_ = UIGestureRecognizerStatePossible;
    pendingState_ = UIGestureRecognizerStatePossible;
    touches_.clear();
    reset();
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    if (auto arena = arena_.lock()) return arena->requestState(*this, state);
    applyState(state);
}

void UIGestureRecognizer::applyState(UIGestureRecognizerState state) {
    state_ = state;
    pendingState_ = UIGestureRecognizerStatePossible;
    if (state != UIGestureRecognizerStatePossible && state != UIGestureRecognizerStateFailed) sendActions();
}

void UIGestureRecognizer::sendActions() {
    const auto self = shared_from_this();
    const auto targets = targets_;
    for (const auto& entry : targets) entry.send(self);
}
