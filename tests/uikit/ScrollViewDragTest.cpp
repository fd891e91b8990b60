#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/UIScrollView.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

class DragDelegate : public UIScrollViewDelegate {
public:
    std::shared_ptr<UIView> zoomed;
    EventLog& log;
    explicit DragDelegate(EventLog& events) : log(events) {}

    std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) override {
        return zoomed;
    }
    void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>&) override { log.push_back("drag began"); }
    void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>&, bool) override { log.push_back("drag ended"); }
};

class ScrollViewDrag : public TouchFixture, public ::testing::Test {
protected:
    ScrollViewDrag() {
        scrollView->setContentSize(CGSizeMake(500, 100));
        scrollView->setDelegate(delegate);
        window->addSubview(scrollView);
        content = std::make_shared<RecordingView>("content", log, CGRectMake(0, 0, 500, 100));
        scrollView->addSubview(content);
    }

    // Touches down, moves just far enough for the drag to begin, then travels dx more and lifts.
    void dragBy(CGFloat dx) {
        const CGPoint start{100, 50};
        touches->touchDown(start);
        Clock::advance(0.01);
        touches->touchMove(CGPointMake(start.x + (dx < 0 ? -11 : 11), start.y));
        Clock::advance(0.01);
        touches->touchMove(CGPointMake(start.x + (dx < 0 ? -11 : 11) + dx, start.y));
        touches->touchUp(CGPointMake(start.x + (dx < 0 ? -11 : 11) + dx, start.y));
    }

    std::shared_ptr<UIScrollView> scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, 200, 100));
    std::shared_ptr<DragDelegate> delegate = std::make_shared<DragDelegate>(log);
    std::shared_ptr<RecordingView> content;
};

TEST_F(ScrollViewDrag, TheContentFollowsTheFingerWithinTheContent) {
    struct Case {
        CGFloat startX, dx, expectedX;
    };
    for (const Case& c : {Case{100, -50, 150}, Case{100, 40, 60}, Case{280, -100, 300}, Case{20, 60, 0},
                          Case{-40, -10, 0}, Case{350, 20, 300}}) {
        SCOPED_TRACE(c.startX);
        scrollView->setContentOffset(CGPointMake(c.startX, 0));
        dragBy(c.dx);
        EXPECT_EQ(scrollView->contentOffset(), CGPointMake(c.expectedX, 0));
        EXPECT_FALSE(scrollView->isDragging());
        NSRunLoop::main().runFor(1);
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "drag began"), 6);
    EXPECT_EQ(std::count(log.begin(), log.end(), "drag ended"), 6);
    // Dragging takes the touch away from the content.
    EXPECT_EQ(std::count(log.begin(), log.end(), "content cancelled"), 6);
}

TEST_F(ScrollViewDrag, ContentThatFitsDoesNotDrag) {
    scrollView->setContentSize(CGSizeMake(200, 0));
    dragBy(-50);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    EXPECT_EQ(log, (EventLog{"content began", "content moved", "content moved", "content ended"}));

    log.clear();
    scrollView->setContentSize(CGSizeMake(500, 100));
    scrollView->setScrollEnabled(false);
    dragBy(-50);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    EXPECT_EQ(log.back(), "content ended");
}

TEST_F(ScrollViewDrag, APinchZoomsAboutItsCentreBetweenTheLimits) {
    auto picture = std::make_shared<UIView>();
    delegate->zoomed = picture;
    scrollView->setMinimumZoomScale(4);
    scrollView->setMaximumZoomScale(10);
    scrollView->setZoomScale(4);
    picture->setFrame(CGRectMake(0, 0, 200, 100));
    scrollView->addSubview(picture);

    struct Case {
        CGFloat pinch, expectedScale;
    };
    for (const Case& c : {Case{1.5, 6}, Case{3, 10}, Case{0.5, 5}, Case{0.1, 4}}) {
        SCOPED_TRACE(c.pinch);
        const CGPoint centre{60, 40};
        const CGPoint underFingers = picture->convertPointFromView(centre, window);
        touches->beginPinch(centre);
        Clock::advance(0.05);
        touches->changePinch(c.pinch);
        touches->endPinch();
        EXPECT_DOUBLE_EQ(scrollView->zoomScale(), c.expectedScale);
        EXPECT_EQ(picture->frame().size, CGSizeMake(200 * c.expectedScale / 4, 100 * c.expectedScale / 4));
        EXPECT_EQ(scrollView->contentSize(), picture->frame().size);
        // The picture stays put under the fingers wherever the content allows it.
        const CGPoint after = picture->convertPointToView(underFingers, window);
        if (scrollView->contentOffset().x > 0 && scrollView->contentOffset().y > 0) {
            EXPECT_NEAR(after.x, centre.x, 1e-9);
            EXPECT_NEAR(after.y, centre.y, 1e-9);
        }
    }
}

}  // namespace
