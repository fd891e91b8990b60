#include <gtest/gtest.h>

#include <cmath>

#include "tests/uikit/TouchTestSupport.h"

namespace {

void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// `scaled` is drawn twice its size and covers 50...250 of the window; `turned`, inside it, is turned
// a quarter, so its top-left corner lies at (130, 50) in the window and its point (5, 5) at (120, 60).
class TouchDelivery : public TouchFixture, public ::testing::Test {
protected:
    TouchDelivery() {
        scaled = std::make_shared<RecordingView>("scaled", log, CGRectMake(100, 100, 100, 100));
        scaled->setTransform(CGAffineTransformMakeScale(2, 2));
        turned = std::make_shared<RecordingView>("turned", log, CGRectMake(10, 10, 40, 20));
        turned->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
        other = std::make_shared<RecordingView>("other", log, CGRectMake(300, 300, 50, 50));
        window->addSubview(scaled);
        scaled->addSubview(turned);
        window->addSubview(other);
    }

    std::shared_ptr<RecordingView> scaled, turned, other;
};

TEST_F(TouchDelivery, TouchStaysWithTheTransformedViewItBeganOn) {
    touches->touchDown(CGPointMake(120, 60));
    ASSERT_TRUE(turned->lastTouch);
    const auto touch = turned->lastTouch;
    expectPoint(touch->locationInView(turned), CGPointMake(5, 5));
    EXPECT_EQ(touch->view(), turned);
    EXPECT_EQ(touch->window(), window);
    EXPECT_EQ(touch->phase(), UITouchPhaseBegan);

    // Over `other` now, yet the touch belongs to `turned`, and reports its place in any view.
    touches->touchMove(CGPointMake(320, 320));
    expectPoint(touch->locationInView(other), CGPointMake(20, 20));
    expectPoint(touch->locationInView(nullptr), CGPointMake(320, 320));
    expectPoint(touch->previousLocationInView(turned), CGPointMake(5, 5));
    expectPoint(touch->locationInView(scaled), CGPointMake(135, 135));
    touches->touchUp(CGPointMake(330, 330));

    EXPECT_EQ(log, (EventLog{"turned began", "turned moved", "turned ended"}));
    EXPECT_EQ(touch->phase(), UITouchPhaseEnded);
}

TEST_F(TouchDelivery, UnhandledTouchesClimbTheResponderChain) {
    auto inner = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    turned->addSubview(inner);
    touches->touchDown(CGPointMake(120, 60));
    touches->touchUp(CGPointMake(120, 60));
    EXPECT_EQ(log, (EventLog{"turned began", "turned ended"}));

    // A view controller's root view hands touches to the controller, not to its superview.
    log.clear();
    auto controller = std::make_shared<Recording<UIResponder>>("controller", log);
    inner->setViewController(controller);
    touches->touchDown(CGPointMake(120, 60));
    touches->touchCancel();
    EXPECT_EQ(log, (EventLog{"controller began", "controller cancelled"}));
}

TEST_F(TouchDelivery, ViewsThatTakeNoTouchesAreSkipped) {
    struct Case {
        const char* name;
        void (*change)(UIView&);
    };
    const Case cases[] = {
        {"hidden", [](UIView& view) { view.setHidden(true); }},
        {"transparent", [](UIView& view) { view.setAlpha(0.005); }},
        {"no interaction", [](UIView& view) { view.setUserInteractionEnabled(false); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto view = std::make_shared<RecordingView>("turned", log, CGRectMake(10, 10, 40, 20));
        view->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
        turned->removeFromSuperview();
        scaled->addSubview(view);
        turned = view;
        each.change(*view);
        log.clear();
        tap(CGPointMake(120, 60));
        EXPECT_EQ(log, (EventLog{"scaled began", "scaled ended"}));
    }
}

TEST_F(TouchDelivery, AWindowWithoutInteractionDeliversNothing) {
    window->setUserInteractionEnabled(false);
    tap(CGPointMake(120, 60));
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDelivery, QuickTapsNearbyCountUp) {
    struct Step {
        double pause;
        CGPoint point;
        int tapCount;
    };
    const Step steps[] = {
        {0, {320, 320}, 1},   {0.2, {325, 322}, 2}, {0.3, {322, 325}, 3},
        {0.5, {322, 325}, 1},  // too late after the last lift-off
        {0.1, {348, 348}, 2},  {0.1, {302, 302}, 1},  // too far from the last lift-off
    };
    for (const auto& step : steps) {
        Clock::advance(step.pause);
        tap(step.point);
        EXPECT_EQ(other->lastTouch->tapCount(), step.tapCount) << step.point.x << "," << step.point.y;
    }
}

}  // namespace
