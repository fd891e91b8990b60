#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIViewRenderer.h"

namespace {

class ZoomingDelegate : public UIScrollViewDelegate {
public:
    std::shared_ptr<UIView> zoomed;
    int scrolls = 0;
    int arrivals = 0;
    int zooms = 0;

    std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) override {
        return zoomed;
    }
    void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) override { ++scrolls; }
    void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) override { ++arrivals; }
    void scrollViewDidZoom(const std::shared_ptr<UIScrollView>&) override { ++zooms; }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime();
        scrollView->setContentSize(CGSizeMake(500, 300));
        scrollView->setDelegate(delegate);
    }

    std::shared_ptr<UIScrollView> scrollView = std::make_shared<UIScrollView>(CGRectMake(10, 20, 100, 100));
    std::shared_ptr<ZoomingDelegate> delegate = std::make_shared<ZoomingDelegate>();
};

TEST_F(ScrollViewTest, ProgrammaticOffsetsAreNotClampedAndMoveTheContent) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    root->addSubview(scrollView);
    auto content = std::make_shared<UIView>(CGRectMake(150, 40, 10, 10));
    scrollView->addSubview(content);
    for (const CGPoint offset : {CGPointMake(-30, -5), CGPointMake(140, 30), CGPointMake(900, 700)}) {
        scrollView->setContentOffset(offset);
        EXPECT_EQ(scrollView->contentOffset(), offset);
        EXPECT_EQ(scrollView->bounds().origin, offset);
        EXPECT_EQ(scrollView->frame(), CGRectMake(10, 20, 100, 100));
        EXPECT_EQ(content->convertPointToView(CGPointZero, root),
                  CGPointMake(10 + 150 - offset.x, 20 + 40 - offset.y));
    }
    EXPECT_EQ(delegate->scrolls, 3);
    scrollView->setContentOffset(CGPointMake(900, 700));
    EXPECT_EQ(delegate->scrolls, 3);
}

TEST_F(ScrollViewTest, DrawsTheContentAtItsOffsetClippedToTheBounds) {
    auto content = std::make_shared<UIView>(CGRectMake(150, 40, 10, 10));
    content->setBackgroundColor(UIColor::redColor());
    scrollView->addSubview(content);
    auto farAway = std::make_shared<UIView>(CGRectMake(400, 40, 10, 10));
    farAway->setBackgroundColor(UIColor::redColor());
    scrollView->addSubview(farAway);
    scrollView->setContentOffset(CGPointMake(100, 0));

    auto context = CGBitmapContextCreate(300, 200, false);
    UIViewRenderer::renderTree(context, *scrollView);
    const auto image = CGBitmapContextCreateImage(context);
    EXPECT_EQ(image->pixel(10 + 55, 20 + 45)[3], 255);
    EXPECT_EQ(image->pixel(10 + 150 + 5, 20 + 45)[3], 0);
    EXPECT_EQ(image->pixel(10 + 300 + 5, 20 + 45)[3], 0);
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesAsLittleAsNeededWithinTheContent) {
    struct Case {
        CGPoint start;
        CGRect rect;
        CGPoint expected;
    };
    for (const Case& c : {
             Case{{50, 50}, CGRectMake(60, 60, 20, 20), {50, 50}},    // already shown
             Case{{0, 0}, CGRectMake(180, 10, 20, 20), {100, 0}},     // right edge lines up
             Case{{200, 100}, CGRectMake(150, 40, 20, 20), {150, 40}},  // left and top edges line up
             Case{{0, 0}, CGRectMake(450, 250, 100, 100), {400, 200}},  // the content's end stops it
             Case{{0, 0}, CGRectMake(-50, 0, 10, 10), {0, 0}},         // so does its start
             Case{{0, 0}, CGRectMake(200, 0, 150, 100), {200, 0}},    // wider than the view: its start
         }) {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.origin.y);
        scrollView->setContentOffset(c.start);
        scrollView->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(scrollView->contentOffset(), c.expected);
    }
}

TEST_F(ScrollViewTest, AnimatedScrollingMovesStepByStepAndArrives) {
    scrollView->setContentOffset(CGPointMake(200, 0), true);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    NSRunLoop::main().runFor(UIScrollView::scrollAnimationDuration / 2);
    const CGFloat halfway = scrollView->contentOffset().x;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 200);
    NSRunLoop::main().runFor(UIScrollView::scrollAnimationDuration);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(200, 0));
    EXPECT_GT(delegate->scrolls, 5);
    EXPECT_EQ(delegate->arrivals, 1);

    // A new offset set in the middle of an animation stops it where it is told.
    scrollView->setContentOffset(CGPointMake(0, 0), true);
    NSRunLoop::main().runFor(UIScrollView::scrollAnimationDuration / 3);
    scrollView->setContentOffset(CGPointMake(50, 0));
    NSRunLoop::main().runFor(UIScrollView::scrollAnimationDuration);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(50, 0));
    EXPECT_EQ(delegate->arrivals, 1);
}

TEST_F(ScrollViewTest, ZoomScaleStaysWithinItsLimitsAndScalesTheZoomingView) {
    auto image = std::make_shared<UIView>(CGRectMake(0, 0, 100, 60));
    scrollView->addSubview(image);
    delegate->zoomed = image;
    scrollView->setMinimumZoomScale(1);
    scrollView->setMaximumZoomScale(3);
    struct Case {
        CGFloat requested, expected;
    };
    for (const Case& c : {Case{2, 2}, Case{5, 3}, Case{0.5, 1}, Case{2.5, 2.5}}) {
        SCOPED_TRACE(c.requested);
        scrollView->setZoomScale(c.requested);
        EXPECT_DOUBLE_EQ(scrollView->zoomScale(), c.expected);
        EXPECT_EQ(image->frame(), CGRectMake(0, 0, 100 * c.expected, 60 * c.expected));
        EXPECT_EQ(image->bounds().size, CGSizeMake(100, 60));
        EXPECT_EQ(scrollView->contentSize(), image->frame().size);
    }
    EXPECT_EQ(delegate->zooms, 4);

    // Zooming keeps the middle of what is shown in the middle.
    scrollView->setZoomScale(1);
    scrollView->setContentOffset(CGPointZero);
    scrollView->setZoomScale(2);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(50, 20));
}

TEST_F(ScrollViewTest, WithoutAViewForZoomingTheScaleStays) {
    scrollView->setMaximumZoomScale(3);
    scrollView->setZoomScale(2);
    EXPECT_EQ(scrollView->zoomScale(), 1);
    EXPECT_EQ(delegate->zooms, 0);
}

TEST_F(ScrollViewTest, AZoomSetBeforeTheViewIsPlacedKeepsTheFrameGivenAfterwards) {
    // The text editor sets the scale first, then the picture's frame, then adds the picture.
    auto image = std::make_shared<UIView>();
    delegate->zoomed = image;
    scrollView->setMinimumZoomScale(4);
    scrollView->setMaximumZoomScale(10);
    scrollView->setZoomScale(4);
    EXPECT_EQ(scrollView->zoomScale(), 4);
    image->setFrame(CGRectMake(0, 0, 100, 100));
    scrollView->addSubview(image);
    EXPECT_EQ(image->frame(), CGRectMake(0, 0, 100, 100));
    EXPECT_EQ(image->transform().a, 4);
    scrollView->setZoomScale(8);
    EXPECT_EQ(image->frame(), CGRectMake(0, 0, 200, 200));
    scrollView->setZoomScale(1);
    EXPECT_EQ(scrollView->zoomScale(), 4);
    EXPECT_EQ(image->frame(), CGRectMake(0, 0, 100, 100));
}

}  // namespace
