#include "platform/uikit/private/UIViewControllerTransition.h"

#include "platform/uikit/UIView.h"

void UIViewControllerRunTransition(bool animated, const std::function<void()>& changes,
                                   std::function<void()> finished) {
    if (!animated) {
        if (changes) changes();
        if (finished) finished();
        return;
    }
    UIView::animateWithDuration(
        UIViewControllerTransitionDuration, 0, UIViewAnimationOptionCurveEaseInOut,
        [&] {
            if (changes) changes();
        },
        [finished = std::move(finished)](bool) {
            if (finished) finished();
        });
}
