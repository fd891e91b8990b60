#include "platform/uikit/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIPinchGestureRecognizer.h"

namespace {

constexpr double kAnimationFrameInterval = 1.0 / 60;

// Fast at first, gently arriving, as a flicked list settles.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

CGFloat interpolate(CGFloat from, CGFloat to, double t) { return from + (to - from) * t; }

// The offset along one axis that shows [minimum, minimum + length) of the content, moving as little
// as possible from offset; a span longer than the view shows its start.
CGFloat offsetShowing(CGFloat offset, CGFloat visibleLength, CGFloat minimum, CGFloat length) {
    if (minimum < offset || length > visibleLength) return minimum;
    if (minimum + length > offset + visibleLength) return minimum + length - visibleLength;
    return offset;
}

}  // namespace

UIScrollView::UIScrollView() : UIScrollView(CGRectZero) {}

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) { setClipsToBounds(true); }

UIScrollView::~UIScrollView() { stopScrollAnimation(); }

std::shared_ptr<UIScrollView> UIScrollView::sharedScrollView() {
    return std::static_pointer_cast<UIScrollView>(shared_from_this());
}

void UIScrollView::setContentOffset(CGPoint offset) {
    stopScrollAnimation();
    moveContentOffset(offset);
}

void UIScrollView::moveContentOffset(CGPoint offset) {
    CGRect visible = bounds();
    if (visible.origin == offset) return;
    visible.origin = offset;
    setBounds(visible);
    if (auto watcher = delegate()) watcher->scrollViewDidScroll(sharedScrollView());
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    stopScrollAnimation();
    const CGPoint start = contentOffset();
    if (start == offset) return;
    const double startTime = Clock::now();
    std::weak_ptr<UIScrollView> weakSelf = sharedScrollView();
    scrollAnimation_ = NSRunLoop::main().scheduleTimer(
        kAnimationFrameInterval, true, [weakSelf, start, offset, startTime](NSRunLoopTimer& timer) {
            auto self = weakSelf.lock();
            if (!self) return timer.invalidate();
            const double t = std::min((Clock::now() - startTime) / scrollAnimationDuration, 1.0);
            const double eased = easeOut(t);
            self->moveContentOffset(
                CGPointMake(interpolate(start.x, offset.x, eased), interpolate(start.y, offset.y, eased)));
            if (t < 1) return;
            timer.invalidate();
            self->scrollAnimation_.reset();
            if (auto watcher = self->delegate()) watcher->scrollViewDidEndScrollingAnimation(self);
        });
}

void UIScrollView::stopScrollAnimation() {
    if (!scrollAnimation_) return;
    scrollAnimation_->invalidate();
    scrollAnimation_.reset();
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const {
    const CGSize visible = bounds().size;
    const CGFloat maxX = std::max<CGFloat>(contentSize_.width - visible.width, 0);
    const CGFloat maxY = std::max<CGFloat>(contentSize_.height - visible.height, 0);
    return CGPointMake(std::clamp<CGFloat>(offset.x, 0, maxX), std::clamp<CGFloat>(offset.y, 0, maxY));
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    rect = CGRectStandardize(rect);
    const CGRect visible = bounds();
    const CGPoint wanted{
        offsetShowing(visible.origin.x, visible.size.width, rect.origin.x, rect.size.width),
        offsetShowing(visible.origin.y, visible.size.height, rect.origin.y, rect.size.height),
    };
    if (wanted == visible.origin) return;
    setContentOffset(clampedOffset(wanted), animated);
}

void UIScrollView::setZoomScale(CGFloat scale) {
    const CGRect visible = bounds();
    zoomAboutPoint(scale, CGPointMake(CGRectGetMidX(visible), CGRectGetMidY(visible)));
}

std::shared_ptr<UIView> UIScrollView::zoomingView() {
    auto watcher = delegate();
    return watcher ? watcher->viewForZoomingInScrollView(sharedScrollView()) : nullptr;
}

void UIScrollView::zoomAboutPoint(CGFloat scale, CGPoint anchor) {
    const auto view = zoomingView();
    if (!view) return;
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    stopScrollAnimation();
    const auto self = sharedScrollView();
    const CGPoint onScreen{anchor.x - contentOffset().x, anchor.y - contentOffset().y};
    const CGPoint inView = view->convertPointFromView(anchor, self);

    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    // The zoomed view starts at the content's origin and is the whole content.
    const CGRect frame = view->frame();
    view->setCenter(CGPointMake(view->center().x - frame.origin.x, view->center().y - frame.origin.y));
    contentSize_ = frame.size;
    zoomScale_ = scale;

    const CGPoint anchorNow = view->convertPointToView(inView, self);
    moveContentOffset(clampedOffset(CGPointMake(anchorNow.x - onScreen.x, anchorNow.y - onScreen.y)));
    if (auto watcher = delegate()) watcher->scrollViewDidZoom(self);
}

// The scroll view's recognisers ask it whether they may begin: a drag needs content that can move,
// a pinch a view to zoom between two different scales.
class UIScrollView::GestureGate : public UIGestureRecognizerDelegate {
public:
    explicit GestureGate(UIScrollView& scrollView) : scrollView_(scrollView) {}

    // The pinch is driven by the host's two-finger gestures, never by single touches, so it leaves
    // them alone rather than hold back their end while it waits for a second finger.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch&) override {
        return &recognizer != scrollView_.pinch_.get();
    }

    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override {
        UIScrollView& view = scrollView_;
        if (&recognizer == view.pan_.get()) {
            const CGSize visible = view.bounds().size;
            return view.scrollEnabled_ &&
                   (view.contentSize_.width > visible.width || view.contentSize_.height > visible.height);
        }
        return view.maximumZoomScale_ > view.minimumZoomScale_ && view.zoomingView();
    }

private:
    // The scroll view owns the gate, so the gate never outlives it.
    UIScrollView& scrollView_;
};

std::shared_ptr<UIPanGestureRecognizer> UIScrollView::panGestureRecognizer() {
    installGestureRecognizers();
    return pan_;
}

std::shared_ptr<UIPinchGestureRecognizer> UIScrollView::pinchGestureRecognizer() {
    installGestureRecognizers();
    return pinch_;
}

void UIScrollView::didMoveToSuperview() {
    UIView::didMoveToSuperview();
    installGestureRecognizers();
}

void UIScrollView::touchesBegan(const UITouchSet&, UIEvent*) {}
void UIScrollView::touchesMoved(const UITouchSet&, UIEvent*) {}
void UIScrollView::touchesEnded(const UITouchSet&, UIEvent*) {}
void UIScrollView::touchesCancelled(const UITouchSet&, UIEvent*) {}

void UIScrollView::installGestureRecognizers() {
    if (pan_) return;
    const auto self = sharedScrollView();
    gestureGate_ = std::make_shared<GestureGate>(*this);
    pan_ = std::make_shared<UIPanGestureRecognizer>();
    pan_->addTarget(self, &UIScrollView::handlePan);
    pan_->setDelegate(gestureGate_);
    addGestureRecognizer(pan_);
    pinch_ = std::make_shared<UIPinchGestureRecognizer>();
    pinch_->addTarget(self, &UIScrollView::handlePinch);
    pinch_->setDelegate(gestureGate_);
    addGestureRecognizer(pinch_);
}

void UIScrollView::handlePan(const std::shared_ptr<UIPanGestureRecognizer>& pan) {
    const auto self = sharedScrollView();
    switch (pan->state()) {
        case UIGestureRecognizerStateBegan:
            stopScrollAnimation();
            dragging_ = true;
            dragStartOffset_ = contentOffset();
            // The content starts moving from here, not with a jump over the distance the finger
            // had to travel before the drag was recognised.
            pan->setTranslation(CGPointZero, self);
            if (auto watcher = delegate()) watcher->scrollViewWillBeginDragging(self);
            break;
        case UIGestureRecognizerStateChanged: {
            const CGPoint travel = pan->translationInView(self);
            moveContentOffset(
                clampedOffset(CGPointMake(dragStartOffset_.x - travel.x, dragStartOffset_.y - travel.y)));
            break;
        }
        case UIGestureRecognizerStateEnded:
        case UIGestureRecognizerStateCancelled:
            if (!dragging_) break;
            dragging_ = false;
            if (auto watcher = delegate()) watcher->scrollViewDidEndDragging(self, false);
            break;
        default: break;
    }
}

void UIScrollView::handlePinch(const std::shared_ptr<UIPinchGestureRecognizer>& pinch) {
    const auto self = sharedScrollView();
    switch (pinch->state()) {
        case UIGestureRecognizerStateBegan:
            stopScrollAnimation();
            zooming_ = true;
            zoomStartScale_ = zoomScale_;
            if (auto watcher = delegate()) watcher->scrollViewWillBeginZooming(self, zoomingView());
            // A pinch begins with its first change of scale, which already counts.
            [[fallthrough]];
        case UIGestureRecognizerStateChanged:
            zoomAboutPoint(zoomStartScale_ * pinch->scale(), pinch->locationInView(self));
            break;
        case UIGestureRecognizerStateEnded:
        case UIGestureRecognizerStateCancelled:
            if (!zooming_) break;
            zooming_ = false;
            if (auto watcher = delegate()) watcher->scrollViewDidEndZooming(self, zoomingView(), zoomScale_);
            break;
        default: break;
    }
}
