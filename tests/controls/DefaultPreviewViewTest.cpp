#include <gtest/gtest.h>

#include "controls/DefaultPreviewView.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImpactFeedbackGenerator.h"
#include "tests/controls/VirtualClockTest.h"
#include "tests/support/GeometryExpectations.h"

namespace {

std::shared_ptr<DefaultPreviewView> makeBubble(DefaultPreviewView::Side side) {
    auto bubble = DefaultPreviewView::create(side);
    bubble->setFrame(CGRectMake(87.5, 80, 25, 40));
    bubble->layoutIfNeeded();
    return bubble;
}

using DefaultPreviewViewTest = VirtualClockTest;

TEST_F(DefaultPreviewViewTest, StartsAsAShadowedWhiteBubbleAroundARedRingedColourView) {
    const auto bubblePointer = DefaultPreviewView::create(DefaultPreviewView::Side::top);
    const DefaultPreviewView& bubble = *bubblePointer;
    EXPECT_EQ(bubble.frame(), CGRectZero);
    EXPECT_TRUE(bubble.backgroundColor()->isEqual(UIColor::whiteColor()));
    EXPECT_EQ(bubble.layer()->shadowRadius(), 3);
    EXPECT_FLOAT_EQ(bubble.layer()->shadowOpacity(), 0.2f);
    EXPECT_EQ(bubble.layer()->shadowOffset(), CGSizeMake(2, 2));
    ASSERT_EQ(bubble.subviews().size(), 1u);
    const auto& colorView = bubble.colorView();
    EXPECT_EQ(bubble.subviews().front(), colorView);
    EXPECT_TRUE(colorView->backgroundColor()->isEqual(UIColor::redColor()));
    EXPECT_TRUE(colorView->clipsToBounds());
    EXPECT_EQ(colorView->layer()->borderWidth(), 1);
    EXPECT_EQ(colorView->layer()->borderColor()->components, (std::vector<CGFloat>{0, 0.1}));
    EXPECT_EQ(bubble.lastState(), PreviewState::inactive);
    EXPECT_EQ(bubble.animationDuration(), 0.15);
}

struct SideCase {
    DefaultPreviewView::Side side;
    CGPoint offset;
};

class DefaultPreviewViewSideTest : public VirtualClockTest, public testing::WithParamInterface<SideCase> {};

TEST_P(DefaultPreviewViewSideTest, ActiveGrowsAndLiftsTowardsTheSide) {
    const auto bubble = makeBubble(GetParam().side);
    EXPECT_EQ(bubble->offset(), GetParam().offset);
    bubble->setPreviewState(PreviewState::active);
    const CGPoint lifted{100 + GetParam().offset.x, 100 + GetParam().offset.y};
    expectRect(bubble->frame(), CGRectMake(lifted.x - 20, lifted.y - 32, 40, 64));
    EXPECT_EQ(bubble->colorView()->layer()->borderWidth(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, DefaultPreviewViewSideTest,
                         testing::Values(SideCase{DefaultPreviewView::Side::top, {0, -50}},
                                         SideCase{DefaultPreviewView::Side::left, {-50, 0}},
                                         SideCase{DefaultPreviewView::Side::bottom, {0, 50}},
                                         SideCase{DefaultPreviewView::Side::right, {50, 0}}));

TEST_F(DefaultPreviewViewTest, ActiveFixedGrowsInPlaceAndInactiveRestoresTheBubbleWithoutItsRing) {
    const auto bubble = makeBubble(DefaultPreviewView::Side::top);
    bubble->setPreviewState(PreviewState::active);
    bubble->setPreviewState(PreviewState::activeFixed);
    EXPECT_EQ(bubble->transform(), CGAffineTransformMakeScale(1.2, 1.2));
    EXPECT_EQ(bubble->colorView()->layer()->borderWidth(), 1);
    bubble->setPreviewState(PreviewState::inactive);
    EXPECT_EQ(bubble->transform(), CGAffineTransformIdentity);
    EXPECT_EQ(bubble->frame(), CGRectMake(87.5, 80, 25, 40));
    EXPECT_EQ(bubble->colorView()->layer()->borderWidth(), 0);
}

TEST_F(DefaultPreviewViewTest, AStateWithoutAScaleIsShownAtNormalSize) {
    const auto bubble = makeBubble(DefaultPreviewView::Side::right);
    bubble->setScaleAmounts({});
    bubble->setPreviewState(PreviewState::active);
    EXPECT_EQ(bubble->transform(), CGAffineTransformMakeTranslation(50, 0));
}

TEST_F(DefaultPreviewViewTest, RecomputingTheOffsetFollowsTheSideAndAmount) {
    const auto bubble = makeBubble(DefaultPreviewView::Side::top);
    bubble->setSide(DefaultPreviewView::Side::left);
    bubble->setOffsetAmount(20);
    EXPECT_EQ(bubble->offset(), CGPointMake(0, -50));
    bubble->recomputeOffset();
    EXPECT_EQ(bubble->offset(), CGPointMake(-20, 0));
}

struct HapticCase {
    const char* name;
    bool hapticsEnabled;
    std::vector<PreviewState> states;
    std::vector<UIImpactFeedbackStyle> impacts;
};

class DefaultPreviewViewHapticTest : public VirtualClockTest, public testing::WithParamInterface<HapticCase> {};

TEST_P(DefaultPreviewViewHapticTest, TicksWhenLeavingTheSliderAndWhenLettingGoOutside) {
    const auto bubble = makeBubble(DefaultPreviewView::Side::top);
    bubble->setHapticsEnabled(GetParam().hapticsEnabled);
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    for (const PreviewState state : GetParam().states) {
        bubble->setPreviewState(state);
        EXPECT_EQ(bubble->lastState(), state);
    }
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts(), GetParam().impacts);
}

using enum PreviewState;

INSTANTIATE_TEST_SUITE_P(
    Sequences, DefaultPreviewViewHapticTest,
    testing::Values(HapticCase{"leaveAndLetGo",
                               true,
                               {inactive, active, activeFixed, activeFixed, inactive},
                               {UIImpactFeedbackStyleMedium, UIImpactFeedbackStyleLight}},
                    HapticCase{"letGoInside", true, {active, inactive}, {}},
                    HapticCase{"fixedWithoutActive", true, {activeFixed, active, inactive}, {}},
                    HapticCase{"hapticsOff", false, {active, activeFixed, inactive}, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(DefaultPreviewViewTest, LayoutRoundsTheBubbleAndInsetsTheColourView) {
    const auto bubble = makeBubble(DefaultPreviewView::Side::top);
    EXPECT_EQ(bubble->layer()->cornerRadius(), 12.5);
    EXPECT_EQ(bubble->colorView()->frame(), CGRectMake(3, 3, 19, 34));
    EXPECT_EQ(bubble->colorView()->layer()->cornerRadius(), 9.5);
}

TEST_F(DefaultPreviewViewTest, AnimatesTheStateChangeButShowsANewColourAtOnce) {
    const auto bubble = makeBubble(DefaultPreviewView::Side::top);
    bubble->setPreviewState(PreviewState::active);
    bubble->setPreviewColor(UIColor::blueColor());
    EXPECT_EQ(bubble->colorView()->layer()->presentation().backgroundColor->components,
              UIColor::blueColor()->CGColor()->components);

    NSRunLoop::main().runFor(0.075);
    const CGFloat shownScale = bubble->layer()->presentation().transform.a;
    EXPECT_GT(shownScale, 1.05);
    EXPECT_LT(shownScale, 1.55);
    NSRunLoop::main().runFor(0.2);
    EXPECT_EQ(bubble->layer()->presentation().transform, bubble->transform());
}

}  // namespace
