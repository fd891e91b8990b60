#include "platform/uikit/UIView.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"

void UIView::animateWithDuration(double duration, std::function<void()> animations) {
    UIViewAnimationEngine::shared().animate(duration, 0, 0, animations, nullptr);
}

void UIView::animateWithDuration(double duration, std::function<void()> animations,
                                 std::function<void(bool finished)> completion) {
    UIViewAnimationEngine::shared().animate(duration, 0, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                 std::function<void()> animations, std::function<void(bool finished)> completion) {
    UIViewAnimationEngine::shared().animate(duration, delay, options, animations, std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
                                std::function<void()> animations, std::function<void(bool finished)> completion) {
    UIViewAnimationEngine::shared().transition(view, duration, options, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    UIViewAnimationEngine::shared().performWithoutAnimation(actions);
}
