#include <gtest/gtest.h>

#include "controls/ColorSlider.h"
#include "tests/controls/ColorExpectations.h"
#include "tests/controls/VirtualClockTest.h"

namespace {

using ColorSliderTest = VirtualClockTest;

std::shared_ptr<ColorSlider> makeSlider(Orientation orientation, CGRect frame) {
    auto slider = ColorSlider::create(orientation, DefaultPreviewView::Side::top);
    slider->setFrame(frame);
    return slider;
}

// Records which control events reach it, in order.
struct EventRecorder {
    std::vector<UIControlEvents> events;
    void valueChanged(const std::shared_ptr<UIControl>&) { events.push_back(UIControlEventValueChanged); }
};

TEST_F(ColorSliderTest, StartsRedWithTheTrackUnderAnInertBubble) {
    const auto slider = makeSlider(Orientation::horizontal, CGRectZero);
    EXPECT_EQ(slider->internalColor(), HSBColor(0, 1, 1));
    const auto& preview = slider->previewView();
    ASSERT_TRUE(std::dynamic_pointer_cast<DefaultPreviewView>(preview));
    EXPECT_EQ(std::static_pointer_cast<DefaultPreviewView>(preview)->side(), DefaultPreviewView::Side::top);
    ASSERT_EQ(slider->subviews().size(), 2u);
    EXPECT_EQ(slider->subviews()[0], slider->gradientView());
    EXPECT_EQ(slider->subviews()[1], preview);
    EXPECT_FALSE(preview->isUserInteractionEnabled());
    EXPECT_EQ(slider->gradientView()->orientation(), Orientation::horizontal);

    const auto bare = ColorSlider::create(Orientation::vertical, nullptr);
    bare->setFrame(CGRectMake(0, 0, 30, 300));
    bare->layoutIfNeeded();
    bare->centerPreview({10, 10});
    EXPECT_EQ(bare->subviews().size(), 1u);
    EXPECT_EQ(bare->gradientView()->frame(), CGRectMake(0, 0, 30, 300));
}

struct BubbleLayoutCase {
    const char* name;
    Orientation orientation;
    CGRect frame;
    CGPoint placedCenter;
    CGSize sizedTo;
};

class ColorSliderBubbleLayoutTest : public VirtualClockTest, public testing::WithParamInterface<BubbleLayoutCase> {};

// Each round of the slider's layout either puts the bubble on the track (at the start, for red)
// or sizes it, never both; moving the bubble asks for the next round, so one layout pass does both.
TEST_P(ColorSliderBubbleLayoutTest, OneLayoutPassPlacesTheBubbleOnTheTrackAndSizesIt) {
    const auto slider = makeSlider(GetParam().orientation, GetParam().frame);
    const auto& bubble = slider->previewView();
    slider->layoutSubviews();
    EXPECT_EQ(slider->gradientView()->frame(), slider->bounds());
    EXPECT_EQ(bubble->center(), GetParam().placedCenter);
    EXPECT_EQ(bubble->bounds().size, CGSizeZero);
    EXPECT_TRUE(slider->needsLayout()) << "the moved bubble asks for another round";

    const auto fresh = makeSlider(GetParam().orientation, GetParam().frame);
    fresh->layoutIfNeeded();
    EXPECT_EQ(fresh->previewView()->center(), GetParam().placedCenter);
    EXPECT_EQ(fresh->previewView()->bounds().size, GetParam().sizedTo);
    EXPECT_FALSE(fresh->needsLayout());
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, ColorSliderBubbleLayoutTest,
    testing::Values(BubbleLayoutCase{"horizontal", Orientation::horizontal, CGRectMake(10, 10, 300, 30), {0, 15}, {25, 40}},
                    BubbleLayoutCase{"vertical", Orientation::vertical, CGRectMake(10, 10, 30, 300), {15, 0}, {40, 25}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ColorSliderTest, ABubbleOffTheTrackMovesToTheColoursPlace) {
    const auto slider = makeSlider(Orientation::horizontal, CGRectMake(0, 0, 300, 30));
    const auto& bubble = slider->previewView();
    slider->layoutIfNeeded();
    slider->setColor(UIColor::colorWithHue(0.5, 1, 1, 1));
    slider->setNeedsLayout();
    slider->layoutIfNeeded();
    EXPECT_EQ(bubble->center(), CGPointMake(0, 15)) << "writing the colour does not move the bubble";

    slider->setFrame(CGRectMake(0, 0, 300, 50));
    slider->layoutIfNeeded();
    EXPECT_EQ(bubble->center(), CGPointMake(150, 25));
    EXPECT_EQ(bubble->bounds().size, CGSizeMake(25, 60));

    slider->setAutoresizesSubviews(false);
    slider->setBounds(CGRectMake(0, 0, 300, 70));
    slider->layoutIfNeeded();
    EXPECT_EQ(bubble->center(), CGPointMake(150, 35));
    EXPECT_EQ(bubble->bounds().size, CGSizeMake(25, 60)) << "without autoresizing the bubble keeps its size";
}

struct CenterCase {
    const char* name;
    Orientation orientation;
    CGRect bounds;
    CGPoint point;
    CGPoint expected;
};

class ColorSliderCenterPreviewTest : public VirtualClockTest, public testing::WithParamInterface<CenterCase> {};

TEST_P(ColorSliderCenterPreviewTest, KeepsTheBubbleOnTheMiddleLineWithinTheTrack) {
    const auto slider = ColorSlider::create(GetParam().orientation, DefaultPreviewView::Side::top);
    slider->setBounds(GetParam().bounds);
    slider->centerPreview(GetParam().point);
    EXPECT_EQ(slider->previewView()->center(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ColorSliderCenterPreviewTest,
    testing::Values(
        CenterCase{"alongHorizontal", Orientation::horizontal, CGRectMake(0, 0, 300, 30), {120, 90}, {120, 15}},
        CenterCase{"pastTheRightEnd", Orientation::horizontal, CGRectMake(0, 0, 300, 30), {330, 15}, {300, 15}},
        CenterCase{"beforeTheLeftEnd", Orientation::horizontal, CGRectMake(0, 0, 300, 30), {-5, 15}, {0, 15}},
        CenterCase{"alongVertical", Orientation::vertical, CGRectMake(0, 0, 30, 300), {-40, 77}, {15, 77}},
        CenterCase{"belowTheBottom", Orientation::vertical, CGRectMake(0, 0, 30, 300), {15, 400}, {15, 300}},
        CenterCase{"negativeWidth", Orientation::horizontal, CGRectMake(0, 0, -50, 30), {20, 0}, {0, 15}},
        CenterCase{"negativeHeight", Orientation::vertical, CGRectMake(0, 0, 30, -50), {0, 20}, {15, 0}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct HitCase {
    const char* name;
    CGSize size;
    CGPoint point;
    bool hits;
};

class ColorSliderHitTest : public VirtualClockTest, public testing::WithParamInterface<HitCase> {};

TEST_P(ColorSliderHitTest, AnswersForAnAreaGrownToAtLeastFortyFourPoints) {
    const auto slider = makeSlider(Orientation::horizontal, CGRect{{0, 0}, GetParam().size});
    slider->layoutIfNeeded();
    const auto hit = slider->hitTest(GetParam().point, nullptr);
    if (GetParam().hits) {
        EXPECT_EQ(hit, slider);
    } else {
        EXPECT_EQ(hit, nullptr);
    }
}

// A 300 x 30 slider answers in 320 x 50 points and a 20 x 20 one in 44 x 44, both centred on it.
INSTANTIATE_TEST_SUITE_P(
    Areas, ColorSliderHitTest,
    testing::Values(HitCase{"wideTopLeft", {300, 30}, {-10, -10}, true},
                    HitCase{"wideBottomRight", {300, 30}, {309.9, 39.9}, true},
                    HitCase{"wideOnTheBubble", {300, 30}, {0, 15}, true},
                    HitCase{"wideLeftOfTheArea", {300, 30}, {-10.1, 15}, false},
                    HitCase{"wideRightOfTheArea", {300, 30}, {310, 15}, false},
                    HitCase{"wideBelowTheArea", {300, 30}, {150, 40}, false},
                    HitCase{"smallTopLeft", {20, 20}, {-12, -12}, true},
                    HitCase{"smallBottomRight", {20, 20}, {31.9, 31.9}, true},
                    HitCase{"smallAboveTheArea", {20, 20}, {10, -12.1}, false},
                    HitCase{"smallRightOfTheArea", {20, 20}, {32, 10}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ColorSliderTest, ASliderThatTakesNoTouchesDoesNotCatchThemInItsGrownArea) {
    const std::vector<std::pair<const char*, std::function<void(ColorSlider&)>>> switches{
        {"hidden", [](ColorSlider& s) { s.setHidden(true); }},
        {"noInteraction", [](ColorSlider& s) { s.setUserInteractionEnabled(false); }},
        {"transparent", [](ColorSlider& s) { s.setAlpha(0); }},
        {"disabled", [](ColorSlider& s) { s.setEnabled(false); }},
    };
    for (const auto& [name, switchOff] : switches) {
        const auto off = makeSlider(Orientation::horizontal, CGRectMake(0, 0, 300, 30));
        switchOff(*off);
        EXPECT_EQ(off->hitTest({-5, -5}, nullptr), nullptr) << name;
        EXPECT_EQ(off->hitTest({150, 15}, nullptr), nullptr) << name;
    }
}

TEST_F(ColorSliderTest, WritingAGreyShowsItAtRestAndReportsTheChange) {
    const auto slider = makeSlider(Orientation::horizontal, CGRectMake(0, 0, 300, 30));
    slider->layoutIfNeeded();
    const auto bubble = std::static_pointer_cast<DefaultPreviewView>(slider->previewView());
    bubble->setPreviewState(PreviewState::active);
    const CGPoint center = bubble->center();
    const auto recorder = std::make_shared<EventRecorder>();
    slider->addTarget(recorder, &EventRecorder::valueChanged, UIControlEventValueChanged);

    slider->setColor(UIColor::colorWithWhite(0.3, 0.5));

    expectColorNear(slider->internalColor(), {0, 0, 0.3});
    EXPECT_EQ(recorder->events, (std::vector<UIControlEvents>{UIControlEventValueChanged}));
    EXPECT_EQ(bubble->lastState(), PreviewState::inactive);
    EXPECT_EQ(bubble->center(), center);
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    ASSERT_TRUE(slider->color()->getRed(&red, &green, &blue, &alpha));
    EXPECT_NEAR(red, 0.3, 1e-12);
    EXPECT_EQ(red, green);
    EXPECT_EQ(red, blue);
    EXPECT_EQ(alpha, 1);
    EXPECT_TRUE(bubble->colorView()->backgroundColor()->isEqual(slider->color()));
}

}  // namespace
