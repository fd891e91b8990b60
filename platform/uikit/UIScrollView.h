#pragma once

#include <memory>

#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

class NSRunLoopTimer;
class UIGestureRecognizerDelegate;
class UIPanGestureRecognizer;
class UIPinchGestureRecognizer;

// A view that shows a part of larger content and moves over it.
//
// The content offset is the bounds' origin: the content point shown at the top left. A program
// may set any offset, as on the platform; dragging and zooming keep it between zero and the
// content size minus the bounds size. Zooming scales the delegate's view for zooming with a
// transform, places it at the content's origin and makes the content size its frame's size. Like
// the platform's, a scroll view clips its content to its bounds.
//
// The scroll view's own pan recogniser drags the content with the finger (it only begins when the
// content is larger than the view and scrolling is enabled, and it comes to rest where the finger
// lifts); its pinch recogniser zooms about the pinch's centre, from the scale the pinch began at.
//
// As on the platform, a scroll view keeps the touches that begin on it, its own background
// included: they are not passed up the responder chain, so a swipe through a list never reaches
// the screen behind it.
class UIScrollView : public UIView {
public:
    // How long an animated change of the offset takes.
    static constexpr double scrollAnimationDuration = 0.3;

    UIScrollView();
    explicit UIScrollView(CGRect frame);
    ~UIScrollView() override;

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    // The delegate is weak, as on the platform.
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated, the offset moves there over scrollAnimationDuration, telling the delegate of every
    // step and of the arrival.
    void setContentOffset(CGPoint offset, bool animated);
    // Scrolls as little as needed to show rect (in the content's coordinates), within the content.
    void scrollRectToVisible(CGRect rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Kept for the screens that switch the indicators off; this platform draws none.
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }

    // Zooming. Without a view for zooming the scale stays where it is.
    CGFloat zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum, about the middle of what the scroll view shows.
    void setZoomScale(CGFloat scale);
    CGFloat minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(CGFloat scale) { minimumZoomScale_ = scale; }
    CGFloat maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(CGFloat scale) { maximumZoomScale_ = scale; }

    bool isDragging() const { return dragging_; }
    bool isZooming() const { return zooming_; }

    // Made when first asked for, or when the scroll view joins a view tree.
    std::shared_ptr<UIPanGestureRecognizer> panGestureRecognizer();
    std::shared_ptr<UIPinchGestureRecognizer> pinchGestureRecognizer();
    void didMoveToSuperview() override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // The offset pulled back into the range that dragging may reach.
    CGPoint clampedOffset(CGPoint offset) const;

private:
    class GestureGate;

    std::shared_ptr<UIScrollView> sharedScrollView();
    std::shared_ptr<UIView> zoomingView();
    void moveContentOffset(CGPoint offset);
    void stopScrollAnimation();
    // Zooms to scale (clamped) keeping the content under anchor, a point in the bounds, where it is.
    void zoomAboutPoint(CGFloat scale, CGPoint anchor);
    void installGestureRecognizers();
    // The content follows the finger: the offset at the start minus the finger's travel since.
    void handlePan(const std::shared_ptr<UIPanGestureRecognizer>& pan);
    void handlePinch(const std::shared_ptr<UIPinchGestureRecognizer>& pinch);

    std::weak_ptr<UIScrollViewDelegate> delegate_;
    CGSize contentSize_{};
    CGFloat zoomScale_ = 1;
    CGFloat minimumZoomScale_ = 1;
    CGFloat maximumZoomScale_ = 1;
    bool scrollEnabled_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool showsVerticalScrollIndicator_ = true;
    bool dragging_ = false;
    bool zooming_ = false;
    CGPoint dragStartOffset_{};
    CGFloat zoomStartScale_ = 1;
    std::shared_ptr<NSRunLoopTimer> scrollAnimation_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    std::shared_ptr<UIPinchGestureRecognizer> pinch_;
    std::shared_ptr<UIGestureRecognizerDelegate> gestureGate_;
};
