#include <numbers>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"
#include "tests/controls/StickerTestFixture.h"

namespace {

using StickerGestures = StickerTest;
using Log = std::vector<std::string>;

constexpr double pi = std::numbers::pi;

CGFloat rotationOf(const CGAffineTransform& transform) { return std::atan2(transform.b, transform.a); }

// Counts the taps of a recogniser that an owner attaches to the sticker.
struct TapCounter {
    void tapped(const std::shared_ptr<UITapGestureRecognizer>&) { ++taps; }
    int taps = 0;
};

TEST_F(StickerGestures, DragMovesCentreByFingerTravelPastSuperviewEdges) {
    // The pan begins 10 points from touch-down; the sticker follows the finger from there, out past
    // the container's edges (the container covers (40, 60) to (740, 760) in the window).
    struct Case {
        CGPoint last;
        CGPoint center;
    };
    const Case cases[] = {{{5, 10}, {300 + 5 - 330, 300 + 10 - 360}}, {{795, 795}, {300 + 795 - 330, 300 + 795 - 360}}};
    for (const auto& testCase : cases) {
        makeSticker(CGSizeMake(200, 50));
        recorder->log.clear();
        touchPath({{340, 360}, {330, 360}, {400, 400}, testCase.last});
        EXPECT_EQ(sticker->center(), testCase.center);
        EXPECT_FALSE(CGRectContainsPoint(container->bounds(), sticker->center()));
        EXPECT_EQ(recorder->log, (Log{"beginMove", "move", "move", "endMove"}));
        sticker->removeFromSuperview();
    }
}

TEST_F(StickerGestures, CancelledDragKeepsLastChangeWithoutEndNotification) {
    makeSticker(CGSizeMake(200, 50));
    touches->touchDown({340, 360});
    touches->touchMove({350, 360});
    touches->touchMove({400, 380});
    touches->touchCancel();
    EXPECT_EQ(sticker->center(), CGPointMake(350, 320));
    EXPECT_EQ(recorder->log, (Log{"beginMove", "move"}));
}

TEST_F(StickerGestures, RotateHandleTurnsAndScalesWithoutMoving) {
    // A 200 x 50 label with 30-point handles: a 230 x 80 sticker whose shorter side may not go
    // below 60, so it never shrinks below a scale of 0.75.
    struct Case {
        double angle;
        CGFloat factor;
        CGSize bounds;
    };
    const Case cases[] = {
        {pi / 2, 1, {230, 80}},     {-pi / 4, 2, {460, 160}}, {pi / 6, 0.8, {184, 64}},
        {pi / 6, 0.5, {172.5, 60}}, {0, 0.05, {172.5, 60}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.angle << " x" << testCase.factor);
        makeSticker(CGSizeMake(200, 50));
        sticker->setHandlerSize(30);
        recorder->log.clear();
        turn(testCase.angle, testCase.factor);
        EXPECT_NEAR(rotationOf(sticker->transform()), testCase.angle, 1e-5);
        expectSizeNear(sticker->bounds().size, testCase.bounds);
        EXPECT_EQ(sticker->center(), CGPointMake(300, 300));
        EXPECT_EQ(recorder->log, (Log{"beginTurn", "turn", "turn", "endTurn"}));
        // The label stretches with the sticker; the handles keep their size on their corners.
        expectSizeNear(label->bounds().size, {testCase.bounds.width - 30, testCase.bounds.height - 30});
        expectPointNear(sticker->rotateImageView()->center(),
                        {testCase.bounds.width - 15, testCase.bounds.height - 15});
        EXPECT_EQ(sticker->rotateImageView()->bounds().size, CGSizeMake(30, 30));
    }
}

TEST_F(StickerGestures, SecondTurnStartsFromTheFirstTurnsAngleAndSize) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setHandlerSize(30);
    turn(pi / 4, 1.5);
    turn(pi / 4, 1.5);
    EXPECT_NEAR(rotationOf(sticker->transform()), pi / 2, 1e-5);
    expectSizeNear(sticker->bounds().size, {230 * 2.25, 80 * 2.25});
}

TEST_F(StickerGestures, FirstChangeEnlargesStickerBelowMinimumSize) {
    // 20 x 10 content: a 42 x 32 sticker, shorter than the minimum of 44.
    makeSticker(CGSizeMake(20, 10));
    const CGPoint start = centerInWindow(sticker->rotateImageView());
    touches->touchDown(start);
    touches->touchMove({start.x + 10, start.y});
    touches->touchMove({start.x + 11, start.y});
    expectSizeNear(sticker->bounds().size, {42 * 44.0 / 32, 44});
    touches->touchUp({start.x + 11, start.y});
}

TEST_F(StickerGestures, TurnDropsScaleThatOwnerSet) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setHandlerSize(30);
    sticker->setTransform(CGAffineTransformMakeScale(1.5, 1.5));
    turn(0.2, 1);
    const auto transform = sticker->transform();
    EXPECT_NEAR(transform.a * transform.a + transform.b * transform.b, 1, 1e-9);
    EXPECT_NEAR(rotationOf(transform), 0.2, 1e-5);
    EXPECT_EQ(transform.tx, 0);
    EXPECT_EQ(transform.ty, 0);
    expectSizeNear(sticker->bounds().size, {230, 80});
}

TEST_F(StickerGestures, TurnThatBeginsOnTheCentreIsIgnored) {
    // With an empty label the rotate handle sits on the sticker's centre, so the pan can begin
    // exactly there.
    makeSticker(CGSizeMake(0, 0));
    const CGPoint middle = centerInWindow(sticker);
    touchPath({{middle.x + 10, middle.y}, middle, {middle.x + 30, middle.y + 40}});
    EXPECT_EQ(sticker->bounds(), CGRectMake(0, 0, 22, 22));
    EXPECT_EQ(sticker->transform(), CGAffineTransformIdentity);
    EXPECT_EQ(sticker->center(), CGPointMake(300, 300));
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(StickerGestures, CloseHandleTapClosesWithoutTapNotification) {
    makeSticker(CGSizeMake(200, 50));
    const auto owner = std::make_shared<TapCounter>();
    const auto ownerTap = std::make_shared<UITapGestureRecognizer>();
    ownerTap->addTarget(owner, &TapCounter::tapped);
    sticker->addGestureRecognizer(ownerTap);

    tap(centerInWindow(sticker->closeImageView()));
    EXPECT_EQ(recorder->log, (Log{"close"}));
    EXPECT_EQ(sticker->superview(), nullptr);
    EXPECT_EQ(sticker->delegate(), recorder);
    EXPECT_EQ(label->superview(), sticker);
    EXPECT_EQ(owner->taps, 0);
}

TEST_F(StickerGestures, TapOnStickerNotifiesAndHiddenHandlesTakeNoTouches) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setShowEditingHandlers(false);
    tap(centerInWindow(sticker->closeImageView()));
    NSRunLoop::main().runFor(1);
    tap(centerInWindow(label));
    EXPECT_EQ(recorder->log, (Log{"tap", "tap"}));
    EXPECT_EQ(sticker->superview(), container);
}

TEST_F(StickerGestures, FlipHandleHiddenAfterInitialiserUntilNextShow) {
    makeSticker(CGSizeMake(200, 50));
    const CGPoint flipCorner = centerInWindow(sticker->flipImageView());
    tap(flipCorner);
    EXPECT_EQ(label->transform(), CGAffineTransformIdentity);
    EXPECT_EQ(recorder->log, (Log{"tap"}));

    NSRunLoop::main().runFor(1);
    sticker->setShowEditingHandlers(true);
    tap(flipCorner);
    EXPECT_EQ(label->transform(), CGAffineTransformMakeScale(-1, 1));
    EXPECT_EQ(recorder->log, (Log{"tap"}));
}

TEST_F(StickerGestures, TwoFlipsRestoreContentTransformAndLeaveStickerAlone) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setShowEditingHandlers(true);
    // Disabling the flip while shown only takes effect at the next show.
    sticker->setEnableFlip(false);
    const auto before = CGAffineTransformMakeRotation(0.3);
    label->setTransform(before);
    const auto stickerTransform = sticker->transform();

    tap(centerInWindow(sticker->flipImageView()));
    EXPECT_EQ(label->transform(), CGAffineTransformScale(before, -1, 1));
    NSRunLoop::main().runFor(1);
    tap(centerInWindow(sticker->flipImageView()));
    EXPECT_EQ(label->transform(), before);
    EXPECT_EQ(sticker->transform(), stickerTransform);
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(StickerGestures, FlipAnimatesOverThreeTenthsOfASecond) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setShowEditingHandlers(true);
    tap(centerInWindow(sticker->flipImageView()));
    EXPECT_EQ(label->transform().a, -1);
    EXPECT_EQ(label->layer()->presentation().transform.a, 1);
    NSRunLoop::main().runFor(0.29);
    EXPECT_GT(label->layer()->presentation().transform.a, -1);
    NSRunLoop::main().runFor(0.02);
    EXPECT_EQ(label->layer()->presentation().transform.a, -1);
}

}  // namespace
