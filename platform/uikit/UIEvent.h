#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIResponder.h"

class UIGestureRecognizer;
class UIView;

enum UIEventType {
    UIEventTypeTouches = 0,
    UIEventTypeMotion = 1,
    UIEventTypeRemoteControl = 2,
    UIEventTypePresses = 3,
};

// The touches that are down at one moment, as the responder methods and recognisers receive them.
class UIEvent {
public:
    explicit UIEvent(UIEventType type = UIEventTypeTouches) : type_(type) {}

    UIEventType type() const { return type_; }
    double timestamp() const { return timestamp_; }
    const UITouchSet& allTouches() const { return touches_; }
    // The touches that began on the view.
    UITouchSet touchesForView(const std::shared_ptr<UIView>& view) const;
    UITouchSet touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const;

    void setTouches(UITouchSet touches, double timestamp) {
        touches_ = std::move(touches);
        timestamp_ = timestamp;
    }

private:
    UIEventType type_;
    double timestamp_ = 0;
    UITouchSet touches_;
};
