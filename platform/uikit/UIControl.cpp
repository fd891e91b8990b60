#include "platform/uikit/UIControl.h"

#include <algorithm>

#include "platform/uikit/UITouch.h"

UIControl::UIControl() = default;

UIControl::UIControl(CGRect frame) : UIView(frame) {}

void UIControl::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

UIControlState UIControl::state() const {
    UIControlState state = UIControlStateNormal;
    if (highlighted_) state |= UIControlStateHighlighted;
    if (!enabled_) state |= UIControlStateDisabled;
    if (selected_) state |= UIControlStateSelected;
    return state;
}

void UIControl::addTargetAction(Action action, UIControlEvents events) {
    for (auto& registration : registrations_) {
        if (registration.action.isTarget(action.targetAddress) && registration.action.action == action.action &&
            !registration.action.target.expired()) {
            registration.events |= events;
            return;
        }
    }
    registrations_.push_back({std::move(action), events});
}

void UIControl::removeTargetAction(const void* target, const std::string& action, UIControlEvents events) {
    for (auto& registration : registrations_) {
        if (target && !registration.action.isTarget(target)) continue;
        if (!action.empty() && registration.action.action != action) continue;
        registration.events &= ~events;
    }
    std::erase_if(registrations_, [](const Registration& each) { return each.events == 0; });
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
    const auto self = shared_from_this();
    const auto registrations = registrations_;
    for (const auto& registration : registrations)
        if (registration.events & events) registration.action.send(self);
}

std::vector<std::shared_ptr<void>> UIControl::allTargets() const {
    std::vector<std::shared_ptr<void>> targets;
    for (const auto& registration : registrations_) {
        auto target = registration.action.target.lock();
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    }
    return targets;
}

UIControlEvents UIControl::allControlEvents() const {
    UIControlEvents events = 0;
    for (const auto& registration : registrations_) events |= registration.events;
    return events;
}

std::vector<std::string> UIControl::actionsForTarget(const void* target, UIControlEvents event) const {
    std::vector<std::string> actions;
    for (const auto& registration : registrations_)
        if (registration.action.isTarget(target) && (registration.events & event))
            actions.push_back(registration.action.action);
    return actions;
}

bool UIControl::beginTrackingWithTouch(UITouch&, UIEvent*) { return true; }

bool UIControl::continueTrackingWithTouch(UITouch&, UIEvent*) { return true; }

void UIControl::endTrackingWithTouch(UITouch*, UIEvent*) {}

void UIControl::cancelTrackingWithEvent(UIEvent*) {}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point, UIEvent* event) {
    if (!enabled_) return nullptr;
    return UIView::hitTest(point, event);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    if (touches.empty()) return;
    UITouch& touch = *touches.front();
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(UIControlEventTouchDown);
    if (touch.tapCount() > 1) sendActionsForControlEvents(UIControlEventTouchDownRepeat);
    tracking_ = beginTrackingWithTouch(touch, event);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (touches.empty()) return;
    UITouch& touch = *touches.front();
    const bool wasInside = touchInside_;
    touchInside_ = isInsideTrackingArea(touch);
    setHighlighted(touchInside_);
    if (tracking_) tracking_ = continueTrackingWithTouch(touch, event);
    // A crossing of the edge is announced before the drag that made it.
    if (touchInside_ != wasInside)
        sendActionsForControlEvents(touchInside_ ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit);
    sendActionsForControlEvents(touchInside_ ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UITouch* touch = touches.empty() ? nullptr : touches.front().get();
    if (touch) touchInside_ = isInsideTrackingArea(*touch);
    setHighlighted(false);
    if (tracking_) endTrackingWithTouch(touch, event);
    tracking_ = false;
    sendActionsForControlEvents(touchInside_ ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
    touchInside_ = false;
}

void UIControl::touchesCancelled(const UITouchSet&, UIEvent* event) {
    setHighlighted(false);
    if (tracking_) cancelTrackingWithEvent(event);
    tracking_ = false;
    touchInside_ = false;
    sendActionsForControlEvents(UIControlEventTouchCancel);
}

bool UIControl::isInsideTrackingArea(const UITouch& touch) const {
    const CGPoint point = touch.locationInView(std::const_pointer_cast<UIView>(UIView::shared_from_this()));
    return CGRectContainsPoint(CGRectInset(bounds(), -trackingSlop, -trackingSlop), point);
}
