#include "platform/uikit/UIEvent.h"

#include <algorithm>

#include "platform/uikit/UITouch.h"

UITouchSet UIEvent::touchesForView(const std::shared_ptr<UIView>& view) const {
    UITouchSet result;
    for (const auto& touch : touches_)
        if (touch->view() == view) result.push_back(touch);
    return result;
}

UITouchSet UIEvent::touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const {
    UITouchSet result;
    for (const auto& touch : touches_) {
        const auto& recognizers = touch->gestureRecognizers();
        const bool delivered = std::any_of(recognizers.begin(), recognizers.end(),
                                           [recognizer](const auto& each) { return each.get() == recognizer; });
        if (delivered) result.push_back(touch);
    }
    return result;
}
