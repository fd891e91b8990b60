#pragma once

#include <memory>

#include "platform/graphics/CGGeometry.h"

class UIScrollView;
class UIView;

// What a scroll view tells and asks its delegate. Every method is optional; without a view for
// zooming the scroll view does not zoom.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    // The content offset changed, by a drag, an animation or a program.
    virtual void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>&) {}
    // The scroll view comes to rest where the finger lifts, so it never decelerates.
    virtual void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>&, bool /*willDecelerate*/) {}
    // An animated change of the content offset has arrived.
    virtual void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) {}

    // The view that zooming scales; it should be a subview of the scroll view.
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) {
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming(const std::shared_ptr<UIScrollView>&, const std::shared_ptr<UIView>&) {}
    virtual void scrollViewDidZoom(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewDidEndZooming(const std::shared_ptr<UIScrollView>&, const std::shared_ptr<UIView>&,
                                         CGFloat /*scale*/) {}
};
