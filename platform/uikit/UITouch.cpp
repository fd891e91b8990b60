#include "platform/uikit/UITouch.h"

#include "platform/uikit/UIWindow.h"

UITouch::UITouch(std::shared_ptr<UIView> view, std::shared_ptr<UIWindow> window, CGPoint location, double timestamp,
                 int tapCount)
    : view_(std::move(view)),
      window_(window),
      location_(location),
      previousLocation_(location),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const {
    return convertFromWindow(location_, view);
}

CGPoint UITouch::previousLocationInView(const std::shared_ptr<UIView>& view) const {
    return convertFromWindow(previousLocation_, view);
}

void UITouch::update(UITouchPhase phase, CGPoint location, double timestamp) {
    previousLocation_ = location_;
    location_ = location;
    phase_ = phase;
    timestamp_ = timestamp;
}

CGPoint UITouch::convertFromWindow(CGPoint point, const std::shared_ptr<UIView>& view) const {
    const auto window = window_.lock();
    if (!view || !window || view == window) return point;
    return view->convertPointFromView(point, window);
}
