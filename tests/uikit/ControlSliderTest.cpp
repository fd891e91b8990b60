#include <gtest/gtest.h>

#include "platform/uikit/UISlider.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

struct SliderScreen {
    void brushValue(const std::shared_ptr<UISlider>& slider) { values.push_back(slider->value()); }
    std::vector<float> values;
};

TEST(SliderValue, IsClampedToItsRange) {
    auto slider = std::make_shared<UISlider>(CGRectMake(0, 0, 228, 31));
    slider->setMinimumValue(-5);
    slider->setMaximumValue(5);
    struct Case {
        float set;
        float read;
    };
    for (const Case each : {Case{0, 0}, Case{7, 5}, Case{-9, -5}, Case{2.5f, 2.5f}}) {
        slider->setValue(each.set, true);
        EXPECT_FLOAT_EQ(slider->value(), each.read) << each.set;
    }
    // Narrowing the range pulls the value in; a minimum above the maximum moves the maximum too.
    slider->setMaximumValue(1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    slider->setMinimumValue(3);
    EXPECT_FLOAT_EQ(slider->maximumValue(), 3);
    EXPECT_FLOAT_EQ(slider->value(), 3);
}

class SliderTracking : public TouchFixture, public ::testing::Test {
protected:
    SliderTracking() {
        // A track of 200 points between the thumb's extreme centres (14 ... 214).
        slider = std::make_shared<UISlider>(CGRectMake(0, 100, 228, 31));
        slider->setMinimumValue(0.2f);
        slider->setMaximumValue(1.0f);
        slider->setValue(1.0f);
        window->addSubview(slider);
        slider->addTarget(screen, &SliderScreen::brushValue, UIControlEventValueChanged);
    }

    std::shared_ptr<UISlider> slider;
    std::shared_ptr<SliderScreen> screen = std::make_shared<SliderScreen>();
};

TEST_F(SliderTracking, DraggingTheThumbSendsEachNewValue) {
    touches->touchDown(CGPointMake(214, 115));
    touches->touchMove(CGPointMake(114, 115));
    touches->touchMove(CGPointMake(-50, 115));
    touches->touchMove(CGPointMake(-60, 115));
    touches->touchUp(CGPointMake(-60, 115));
    EXPECT_EQ(screen->values, (std::vector<float>{0.6f, 0.2f}));
}

TEST_F(SliderTracking, ATouchBesideTheThumbMovesNothing) {
    tap(CGPointMake(30, 115));
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_TRUE(screen->values.empty());
}

TEST_F(SliderTracking, ANonContinuousSliderReportsOnceAtTheEnd) {
    slider->setContinuous(false);
    drag(CGPointMake(214, 115), CGPointMake(114, 115));
    EXPECT_EQ(screen->values, (std::vector<float>{0.6f}));
}

}  // namespace
