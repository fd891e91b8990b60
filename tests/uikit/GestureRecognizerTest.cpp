#include <gtest/gtest.h>

#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIPinchGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

// Receives the recognisers' actions and writes "name state" into the log.
class GestureTarget {
public:
    explicit GestureTarget(EventLog& log) : log_(log) {}

    template <class Recognizer>
    std::shared_ptr<Recognizer> attach(const std::shared_ptr<UIView>& view, const std::string& name,
                                       std::shared_ptr<GestureTarget> self) {
        auto recognizer = std::make_shared<Recognizer>();
        names_.emplace_back(recognizer.get(), name);
        recognizer->addTarget(self, &GestureTarget::handle);
        view->addGestureRecognizer(recognizer);
        return recognizer;
    }

    void handle(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
        static const char* const states[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
        for (const auto& [address, name] : names_)
            if (address == recognizer.get()) log_.push_back(name + " " + states[recognizer->state()]);
    }

private:
    EventLog& log_;
    std::vector<std::pair<const UIGestureRecognizer*, std::string>> names_;
};

class GestureRecognizers : public TouchFixture, public ::testing::Test {
protected:
    GestureRecognizers() {
        sticker = std::make_shared<RecordingView>("view", log, CGRectMake(100, 100, 200, 100));
        window->addSubview(sticker);
    }

    template <class Recognizer>
    std::shared_ptr<Recognizer> attach(const std::shared_ptr<UIView>& view, const std::string& name) {
        return target->attach<Recognizer>(view, name, target);
    }
    std::shared_ptr<UITapGestureRecognizer> attachTap(const std::string& name, int taps) {
        auto tap = attach<UITapGestureRecognizer>(sticker, name);
        tap->setNumberOfTapsRequired(taps);
        return tap;
    }

    std::shared_ptr<RecordingView> sticker;
    std::shared_ptr<GestureTarget> target = std::make_shared<GestureTarget>(log);
};

TEST_F(GestureRecognizers, SingleAndDoubleTapBothFireOnADoubleTap) {
    attachTap("single", 1);
    attachTap("double", 2);
    tap(CGPointMake(150, 150));
    EXPECT_EQ(log, (EventLog{"view began", "single ended", "view cancelled"}));
    log.clear();
    Clock::advance(0.2);
    tap(CGPointMake(152, 150));
    EXPECT_EQ(log, (EventLog{"view began", "single ended", "view cancelled", "double ended"}));
}

TEST_F(GestureRecognizers, ASingleTapRequiringTheDoubleTapToFailWaitsForIt) {
    auto single = attachTap("single", 1);
    auto doubleTap = attachTap("double", 2);
    single->requireGestureRecognizerToFail(doubleTap);

    tap(CGPointMake(150, 150));
    EXPECT_EQ(log, (EventLog{"view began"}));
    NSRunLoop::main().runFor(UITapGestureRecognizer::maximumTapInterval / 2);
    EXPECT_EQ(log, (EventLog{"view began"}));
    NSRunLoop::main().runFor(UITapGestureRecognizer::maximumTapInterval);
    EXPECT_EQ(log, (EventLog{"view began", "single ended", "view cancelled"}));

    log.clear();
    tap(CGPointMake(150, 150));
    Clock::advance(0.2);
    tap(CGPointMake(150, 150));
    NSRunLoop::main().runFor(1);
    EXPECT_EQ(log, (EventLog{"view began", "view ended", "view began", "double ended", "view cancelled"}));
}

TEST_F(GestureRecognizers, APanBeginsAfterItsHysteresisAndCancelsTheViewsTouches) {
    auto pan = attach<UIPanGestureRecognizer>(sticker, "pan");
    touches->touchDown(CGPointMake(150, 150));
    touches->touchMove(CGPointMake(156, 150));
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible);
    Clock::advance(0.1);
    touches->touchMove(CGPointMake(162, 150));
    EXPECT_EQ(pan->translationInView(sticker->superview()).x, 12);
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 60, 1e-6);
    pan->setTranslation(CGPointZero, sticker);
    touches->touchMove(CGPointMake(170, 155));
    EXPECT_EQ(pan->translationInView(sticker).x, 8);
    EXPECT_EQ(pan->translationInView(sticker).y, 5);
    EXPECT_EQ(pan->locationInView(sticker).x, 70);
    touches->touchUp(CGPointMake(170, 155));
    EXPECT_EQ(log, (EventLog{"view began", "view moved", "pan began", "view cancelled", "pan changed", "pan ended"}));
}

TEST_F(GestureRecognizers, ARecognizerThatLeavesTheViewItsTouchesDoesNotCancelThem) {
    auto pan = attach<UIPanGestureRecognizer>(sticker, "pan");
    pan->setCancelsTouchesInView(false);
    drag(CGPointMake(150, 150), CGPointMake(190, 150), 2);
    EXPECT_EQ(log, (EventLog{"view began", "pan began", "view moved", "pan changed", "view moved", "pan ended",
                             "view ended"}));
}

TEST_F(GestureRecognizers, APanThatNeverMovedFarEnoughFails) {
    auto pan = attach<UIPanGestureRecognizer>(sticker, "pan");
    drag(CGPointMake(150, 150), CGPointMake(155, 150));
    EXPECT_EQ(log, (EventLog{"view began", "view moved", "view moved", "view moved", "view moved", "view ended"}));
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible);
}

// A sticker's corner handle: the sticker view's recognisers wait until the handle's have failed.
class HandleDelegate : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(UIGestureRecognizer&,
                                                                  UIGestureRecognizer&) override {
        return true;
    }
};

class StickerHandle : public GestureRecognizers {
protected:
    StickerHandle() {
        handle = std::make_shared<UIView>(CGRectMake(170, 70, 30, 30));
        sticker->addSubview(handle);
        move = attach<UIPanGestureRecognizer>(sticker, "move");
        stickerTap = attach<UITapGestureRecognizer>(sticker, "tap");
        rotate = attach<UIPanGestureRecognizer>(handle, "rotate");
        close = attach<UITapGestureRecognizer>(handle, "close");
        rotate->setDelegate(delegate);
        close->setDelegate(delegate);
    }

    std::shared_ptr<UIView> handle;
    std::shared_ptr<UIPanGestureRecognizer> move, rotate;
    std::shared_ptr<UITapGestureRecognizer> stickerTap, close;
    std::shared_ptr<HandleDelegate> delegate = std::make_shared<HandleDelegate>();
};

TEST_F(StickerHandle, ADragOnTheHandleTurnsAndDoesNotMove) {
    drag(CGPointMake(285, 185), CGPointMake(320, 220), 2);
    EXPECT_EQ(log, (EventLog{"view began", "rotate began", "view cancelled", "rotate changed", "rotate ended"}));
}

TEST_F(StickerHandle, ATapOnTheHandleClosesWithoutATapOnTheSticker) {
    tap(CGPointMake(285, 185));
    EXPECT_EQ(log, (EventLog{"view began", "close ended", "view cancelled"}));
}

TEST_F(StickerHandle, ElsewhereTheStickersOwnRecognizersWork) {
    drag(CGPointMake(150, 150), CGPointMake(180, 150), 2);
    tap(CGPointMake(150, 150));
    EXPECT_EQ(log, (EventLog{"view began", "move began", "view cancelled", "move changed", "move ended",
                             "view began", "tap ended", "view cancelled"}));
}

TEST_F(StickerHandle, WithoutTheDelegateTheFirstToRecognizeWins) {
    rotate->setDelegate(nullptr);
    close->setDelegate(nullptr);
    // Both pans begin at the same move; the handle's sees the touch first.
    drag(CGPointMake(285, 185), CGPointMake(320, 220), 2);
    EXPECT_EQ(log, (EventLog{"view began", "rotate began", "view cancelled", "rotate changed", "rotate ended"}));
    // Taps do not exclude each other: the sticker's tap fires too.
    log.clear();
    Clock::advance(1);
    tap(CGPointMake(285, 185));
    EXPECT_EQ(log, (EventLog{"view began", "close ended", "view cancelled", "tap ended"}));
}

class Refusing : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return false; }
};

class Together : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                            UIGestureRecognizer&) override {
        return true;
    }
};

TEST_F(GestureRecognizers, TheDelegateDecidesWhetherToBeginAndWhetherToShare) {
    auto outer = attach<UIPanGestureRecognizer>(window, "outer");
    auto inner = attach<UIPanGestureRecognizer>(sticker, "inner");
    auto refusing = std::make_shared<Refusing>();
    inner->setDelegate(refusing);
    drag(CGPointMake(150, 150), CGPointMake(180, 150), 1);
    EXPECT_EQ(log, (EventLog{"view began", "outer began", "view cancelled", "outer ended"}));

    log.clear();
    auto together = std::make_shared<Together>();
    inner->setDelegate(together);
    drag(CGPointMake(150, 150), CGPointMake(180, 150), 1);
    EXPECT_EQ(log, (EventLog{"view began", "inner began", "view cancelled", "outer began", "inner ended",
                             "outer ended"}));
}

TEST_F(GestureRecognizers, ASyntheticPinchReachesThePinchRecognizersUnderItsCentre) {
    auto pinch = attach<UIPinchGestureRecognizer>(sticker, "pinch");
    touches->beginPinch(CGPointMake(150, 150));
    Clock::advance(0.5);
    touches->changePinch(2);
    EXPECT_EQ(pinch->scale(), 2);
    EXPECT_NEAR(pinch->velocity(), 2, 1e-6) << "timestamps are seconds, so a late clock rounds the interval";
    EXPECT_EQ(pinch->locationInView(sticker).x, 50);
    touches->endPinch();
    touches->beginPinch(CGPointMake(10, 10));
    touches->changePinch(3);
    touches->endPinch();
    EXPECT_EQ(log, (EventLog{"pinch began", "pinch ended"}));
}

}  // namespace
