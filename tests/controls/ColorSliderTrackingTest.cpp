#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ColorSlider.h"
#include "platform/uikit/UIImpactFeedbackGenerator.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIWindow.h"
#include "tests/controls/ColorExpectations.h"
#include "tests/controls/VirtualClockTest.h"

namespace {

// Writes the control events it receives, in order, as short names.
struct EventRecorder {
    std::vector<std::string> events;
    void touchDown(const std::shared_ptr<UIControl>&) { events.push_back("down"); }
    void valueChanged(const std::shared_ptr<UIControl>&) { events.push_back("changed"); }
    void touchUpInside(const std::shared_ptr<UIControl>&) { events.push_back("upInside"); }
    void touchUpOutside(const std::shared_ptr<UIControl>&) { events.push_back("upOutside"); }
    void touchCancel(const std::shared_ptr<UIControl>&) { events.push_back("cancel"); }

    void listenTo(const std::shared_ptr<UIControl>& control, const std::shared_ptr<EventRecorder>& self) {
        control->addTarget(self, &EventRecorder::touchDown, UIControlEventTouchDown);
        control->addTarget(self, &EventRecorder::valueChanged, UIControlEventValueChanged);
        control->addTarget(self, &EventRecorder::touchUpInside, UIControlEventTouchUpInside);
        control->addTarget(self, &EventRecorder::touchUpOutside, UIControlEventTouchUpOutside);
        control->addTarget(self, &EventRecorder::touchCancel, UIControlEventTouchCancel);
    }
};

// A horizontal slider 1000 x 30 points at (100, 100) in a host view that fills a 1200 x 400
// window, so a point x along the track is the window's x = 100 + x and the track's middle line is
// the window's y = 115. Points more than 70 points off the slider count as outside.
class ColorSliderTracking : public VirtualClockTest {
protected:
    void SetUp() override {
        VirtualClockTest::SetUp();
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 1200, 400));
        host = std::make_shared<UIView>(CGRectMake(0, 0, 1200, 400));
        window->addSubview(host);
        slider = ColorSlider::create(Orientation::horizontal, DefaultPreviewView::Side::top);
        slider->setFrame(CGRectMake(100, 100, 1000, 30));
        host->addSubview(slider);
        window->layoutIfNeeded();
        bubble = std::static_pointer_cast<DefaultPreviewView>(slider->previewView());
        recorder->listenTo(slider, recorder);
        touches = window->touchDispatcher();
        UIImpactFeedbackGenerator::clearRecordedImpacts();
    }

    static CGPoint onTrack(CGFloat x) { return {100 + x, 115}; }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> host;
    std::shared_ptr<ColorSlider> slider;
    std::shared_ptr<DefaultPreviewView> bubble;
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<UITouchDispatcher> touches;
};

using Strings = std::vector<std::string>;

TEST_F(ColorSliderTracking, ATouchAlongTheTrackReportsDownThenEveryChangeThenUpInside) {
    touches->touchDown(onTrack(500));
    EXPECT_EQ(recorder->events, (Strings{"down", "changed"}));
    EXPECT_EQ(bubble->center(), CGPointMake(500, 15));
    EXPECT_EQ(bubble->lastState(), PreviewState::active);
    touches->touchMove(onTrack(600));
    touches->touchMove(onTrack(650));
    EXPECT_EQ(bubble->center(), CGPointMake(650, 15));
    touches->touchUp(onTrack(650));
    EXPECT_EQ(recorder->events, (Strings{"down", "changed", "changed", "changed", "upInside"}));
    EXPECT_EQ(bubble->lastState(), PreviewState::inactive);
    EXPECT_EQ(bubble->center(), CGPointMake(650, 15));
}

TEST_F(ColorSliderTracking, ATouchThatLeavesReportsItsChangesAndEndsUpOutside) {
    touches->touchDown(onTrack(500));
    touches->touchMove({600, 300});
    touches->touchUp({600, 300});
    EXPECT_EQ(recorder->events, (Strings{"down", "changed", "changed", "upOutside"}));
}

TEST_F(ColorSliderTracking, ACancelledTouchReportsOnlyTheCancelAndLeavesEverythingAsItWas) {
    touches->touchDown(onTrack(500));
    touches->touchMove(onTrack(300));
    const HSBColor picked = slider->internalColor();
    touches->touchCancel();
    EXPECT_EQ(recorder->events, (Strings{"down", "changed", "changed", "cancel"}));
    EXPECT_EQ(slider->internalColor(), picked);
    EXPECT_EQ(bubble->center(), CGPointMake(300, 15));
    EXPECT_EQ(bubble->lastState(), PreviewState::active);
}

TEST_F(ColorSliderTracking, DraggingPastTheEndButStillInsideKeepsTheBubbleAtTheEndAndPicksBlack) {
    touches->touchDown(onTrack(900));
    touches->touchMove(onTrack(1040));
    EXPECT_TRUE(slider->isTouchInside());
    EXPECT_EQ(bubble->center(), CGPointMake(1000, 15));
    EXPECT_EQ(slider->internalColor(), HSBColor::black);
    EXPECT_EQ(bubble->lastState(), PreviewState::active);
}

TEST_F(ColorSliderTracking, OutsideTheBubbleStaysFixedAndTheFingersPlaceSetsBrightnessAndSaturation) {
    touches->touchDown(onTrack(500));
    touches->touchMove({600, 300});
    EXPECT_EQ(bubble->center(), CGPointMake(500, 15));
    EXPECT_EQ(bubble->lastState(), PreviewState::activeFixed);
    EXPECT_EQ(bubble->transform(), CGAffineTransformMakeScale(1.2, 1.2));
    // Half way across the host and three quarters down it.
    expectColorNear(slider->internalColor(), {0.5, 0.25, 0.5});
    EXPECT_TRUE(bubble->colorView()->backgroundColor()->isEqual(slider->color()));

    touches->touchMove(onTrack(700));
    EXPECT_EQ(bubble->center(), CGPointMake(700, 15)) << "back inside, the bubble follows again";
    EXPECT_EQ(bubble->lastState(), PreviewState::activeFixed) << "but it does not become active again";
}

TEST_F(ColorSliderTracking, LeavingTicksOnceAndLettingGoAfterwardsTicksLightly) {
    touches->touchDown(onTrack(500));
    touches->touchMove({600, 300});
    touches->touchMove({650, 320});
    touches->touchMove(onTrack(700));
    touches->touchUp(onTrack(700));
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts(),
              (std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyleMedium, UIImpactFeedbackStyleLight}));

    UIImpactFeedbackGenerator::clearRecordedImpacts();
    touches->touchDown(onTrack(300));
    touches->touchUp(onTrack(310));
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty());
}

struct PickCase {
    CGFloat fraction;
    HSBColor expected;
    CGFloat tolerance;
};

class ColorSliderPickTest : public ColorSliderTracking, public testing::WithParamInterface<PickCase> {};

TEST_P(ColorSliderPickTest, ATouchOnTheTrackPicksTheColourAtItsFraction) {
    touches->touchDown(onTrack(GetParam().fraction * 1000));
    expectColorNear(slider->internalColor(), GetParam().expected, GetParam().tolerance);
    touches->touchUp(onTrack(GetParam().fraction * 1000));
}

// Hue 1 at the first hue stop: the white stop is grey, so the first segment is never flipped.
INSTANTIATE_TEST_SUITE_P(Fractions, ColorSliderPickTest,
                         testing::Values(PickCase{0, HSBColor::white, 0}, PickCase{0.075, {0.9948, 0.478, 1}, 5e-4},
                                         PickCase{0.157, {1.0, 1, 1}, 1e-12}, PickCase{0.465, {0.55, 1, 1}, 1e-9},
                                         PickCase{0.5, {0.5, 1, 1}, 0}, PickCase{0.9, {0.0064, 1, 0.637}, 5e-4},
                                         PickCase{1, HSBColor::black, 0}));

struct OutsideCase {
    const char* name;
    Orientation orientation;
    HSBColor previous;
    HSBColor expected;
};

class GradientViewOutsideTouchTest : public ColorSliderTracking, public testing::WithParamInterface<OutsideCase> {};

TEST_P(GradientViewOutsideTouchTest, KeepsTheHueAndTakesTheRestFromTheFingersPlaceInTheHost) {
    const auto outsideSlider = ColorSlider::create(GetParam().orientation, nullptr);
    outsideSlider->setFrame(CGRectMake(100, 100, 300, 30));
    host->addSubview(outsideSlider);
    // 30 % across the host and 20 % down it.
    const UITouch touch(outsideSlider, window, {360, 80}, 0, 1);
    expectColorNear(outsideSlider->gradientView()->colorFromTouch(touch, false, GetParam().previous),
                    GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradientViewOutsideTouchTest,
    testing::Values(OutsideCase{"horizontal", Orientation::horizontal, {0.6, 1, 1}, {0.6, 0.8, 0.3}},
                    OutsideCase{"horizontalGrey", Orientation::horizontal, {0.6, 0, 1}, {0.6, 0, 0.3}},
                    OutsideCase{"vertical", Orientation::vertical, {0.6, 1, 1}, {0.6, 0.3, 0.8}},
                    OutsideCase{"verticalGrey", Orientation::vertical, {0.6, 0, 1}, {0.6, 0, 0.8}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ColorSliderTracking, AnOutsideTouchOnASliderWithoutASuperviewKeepsThePreviousColour) {
    const auto alone = ColorSlider::create(Orientation::horizontal, nullptr);
    alone->setFrame(CGRectMake(0, 0, 300, 30));
    const UITouch touch(alone, nullptr, {360, 80}, 0, 1);
    EXPECT_EQ(alone->gradientView()->colorFromTouch(touch, false, {0.6, 1, 1}), HSBColor(0.6, 1, 1));
}

TEST_F(ColorSliderTracking, ATouchAtTheOriginOfATrackWithoutLengthPicksWhite) {
    slider->setFrame(CGRectMake(100, 100, 0, 30));
    window->layoutIfNeeded();
    const UITouch touch(slider, window, {100, 115}, 0, 1);
    EXPECT_TRUE(std::isnan(touch.locationInView(slider).x / slider->bounds().size.width));
    EXPECT_EQ(slider->gradientView()->colorFromTouch(touch, true, {0.6, 1, 1}), HSBColor::white);
}

}  // namespace
