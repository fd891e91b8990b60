#include "platform/uikit/UITouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/uikit/private/UIGestureArena.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIPinchGestureRecognizer.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<UITouchDispatcher> UITouchDispatcher::create(const std::shared_ptr<UIWindow>& window) {
    std::shared_ptr<UITouchDispatcher> dispatcher(new UITouchDispatcher(window));
    std::weak_ptr<UITouchDispatcher> weak = dispatcher;
    dispatcher->arena_->onCancelTouchesInView = [weak](UIGestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->cancelTouchesInView(recognizer);
    };
    dispatcher->arena_->onSettled = [weak] {
        if (auto self = weak.lock()) self->deliverHeldEndIfDecided();
    };
    return dispatcher;
}

UITouchDispatcher::UITouchDispatcher(const std::shared_ptr<UIWindow>& window)
    : window_(window), arena_(std::make_shared<UIGestureArena>()) {}

void UITouchDispatcher::touchDown(CGPoint point) {
    if (touch_) touchCancel();
    if (endHeld_) {
        endHeld_ = false;
        deliverToView(Phase::ended);
    }
    const auto window = window_.lock();
    if (!window) return;
    const double now = Clock::now();
    event_.setTouches({}, now);
    const auto view = window->hitTest(point, &event_);
    if (!view) return;
    lastTapCount_ = tapCountAt(point, now);
    touch_ = std::make_shared<UITouch>(view, window, point, now, lastTapCount_);
    touch_->setGestureRecognizers(recognizersFor(view, *touch_));
    viewTouch_ = touch_;
    viewCancelled_ = false;
    event_.setTouches({touch_}, now);
    arena_->failPossibleMembersExcept(touch_->gestureRecognizers());
    arena_->setTouchesActive(true);
    for (const auto& recognizer : touch_->gestureRecognizers()) arena_->add(recognizer);
    deliverToRecognizers(Phase::began);
    deliverToView(Phase::began);
}

void UITouchDispatcher::touchMove(CGPoint point) {
    if (!touch_) return;
    const auto keep = touch_;
    const double now = Clock::now();
    keep->update(UITouchPhaseMoved, point, now);
    event_.setTouches({keep}, now);
    deliverToRecognizers(Phase::moved);
    deliverToView(Phase::moved);
}

void UITouchDispatcher::touchUp(CGPoint point) {
    if (!touch_) return;
    const auto keep = touch_;
    const double now = Clock::now();
    keep->update(UITouchPhaseEnded, point, now);
    event_.setTouches({keep}, now);
    deliverToRecognizers(Phase::ended);
    if (endIsHeldBack())
        endHeld_ = true;
    else
        deliverToView(Phase::ended);
    lastUpTime_ = now;
    lastUpLocation_ = point;
    touch_.reset();
    if (!endHeld_) event_.setTouches({}, now);
    arena_->setTouchesActive(false);
}

void UITouchDispatcher::touchCancel() {
    if (!touch_) return;
    const auto keep = touch_;
    const double now = Clock::now();
    keep->update(UITouchPhaseCancelled, keep->locationInView(nullptr), now);
    event_.setTouches({keep}, now);
    deliverToRecognizers(Phase::cancelled);
    deliverToView(Phase::cancelled);
    touch_.reset();
    event_.setTouches({}, now);
    arena_->setTouchesActive(false);
}

void UITouchDispatcher::beginPinch(CGPoint center) {
    const auto window = window_.lock();
    if (!window || touch_ || !pinches_.empty()) return;
    event_.setTouches({}, Clock::now());
    const auto view = window->hitTest(center, &event_);
    for (auto current = view; current; current = current->superview())
        for (const auto& recognizer : current->gestureRecognizers())
            if (auto pinch = std::dynamic_pointer_cast<UIPinchGestureRecognizer>(recognizer);
                pinch && pinch->isEnabled())
                pinches_.push_back(pinch);
    if (pinches_.empty()) return;
    arena_->setTouchesActive(true);
    for (const auto& pinch : pinches_) {
        arena_->add(pinch);
        pinch->beginPinch(center, Clock::now());
    }
}

void UITouchDispatcher::changePinch(CGFloat scale) {
    const auto pinches = pinches_;
    for (const auto& pinch : pinches)
        if (UIGestureArena::takesTouches(*pinch)) pinch->changePinch(scale, Clock::now());
}

void UITouchDispatcher::endPinch() {
    const auto pinches = std::move(pinches_);
    pinches_.clear();
    for (const auto& pinch : pinches) pinch->endPinch();
    if (!pinches.empty()) arena_->setTouchesActive(false);
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UITouchDispatcher::recognizersFor(const std::shared_ptr<UIView>& view,
                                                                                    UITouch& touch) {
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (auto current = view; current; current = current->superview()) {
        for (const auto& recognizer : current->gestureRecognizers()) {
            if (!recognizer->isEnabled()) continue;
            const auto delegate = recognizer->delegate();
            if (delegate && !delegate->gestureRecognizerShouldReceiveTouch(*recognizer, touch)) continue;
            result.push_back(recognizer);
        }
    }
    return result;
}

void UITouchDispatcher::deliverToRecognizers(Phase phase) {
    const auto touch = touch_;
    const UITouchSet touches{touch};
    for (const auto& recognizer : touch->gestureRecognizers()) {
        if (!arena_->contains(*recognizer) || !UIGestureArena::takesTouches(*recognizer)) continue;
        if (!recognizer->view()) continue;
        switch (phase) {
            case Phase::began: recognizer->receiveTouchesBegan(touches, &event_); break;
            case Phase::moved: recognizer->receiveTouchesMoved(touches, &event_); break;
            case Phase::ended: recognizer->receiveTouchesEnded(touches, &event_); break;
            case Phase::cancelled: recognizer->receiveTouchesCancelled(touches, &event_); break;
        }
    }
}

void UITouchDispatcher::deliverToView(Phase phase) {
    if (!viewTouch_ || viewCancelled_) return;
    const auto touch = viewTouch_;
    const UITouchSet touches{touch};
    const auto& view = touch->view();
    switch (phase) {
        case Phase::began: view->touchesBegan(touches, &event_); break;
        case Phase::moved: view->touchesMoved(touches, &event_); break;
        case Phase::ended: view->touchesEnded(touches, &event_); break;
        case Phase::cancelled: view->touchesCancelled(touches, &event_); break;
    }
    if (phase == Phase::ended || phase == Phase::cancelled) viewTouch_.reset();
}

void UITouchDispatcher::cancelTouchesInView(UIGestureRecognizer& recognizer) {
    if (!viewTouch_ || viewCancelled_) return;
    const auto& recognizers = viewTouch_->gestureRecognizers();
    const bool shared = std::any_of(recognizers.begin(), recognizers.end(),
                                    [&](const auto& each) { return each.get() == &recognizer; });
    if (!shared) return;
    endHeld_ = false;
    deliverToView(Phase::cancelled);
    viewCancelled_ = true;
    if (!touch_) event_.setTouches({}, Clock::now());
}

void UITouchDispatcher::deliverHeldEndIfDecided() {
    if (!endHeld_ || endIsHeldBack()) return;
    endHeld_ = false;
    deliverToView(Phase::ended);
    if (!touch_) event_.setTouches({}, Clock::now());
}

bool UITouchDispatcher::endIsHeldBack() const {
    if (!viewTouch_ || viewCancelled_) return false;
    const auto& recognizers = viewTouch_->gestureRecognizers();
    return std::any_of(recognizers.begin(), recognizers.end(), [&](const auto& recognizer) {
        return recognizer->delaysTouchesEnded() && arena_->contains(*recognizer) &&
               recognizer->state() == UIGestureRecognizerStatePossible;
    });
}

int UITouchDispatcher::tapCountAt(CGPoint point, double now) const {
    if (lastUpTime_ < 0 || now - lastUpTime_ > multipleTapInterval) return 1;
    if (std::hypot(point.x - lastUpLocation_.x, point.y - lastUpLocation_.y) > multipleTapDistance) return 1;
    return lastTapCount_ + 1;
}
