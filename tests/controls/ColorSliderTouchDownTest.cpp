#include <gtest/gtest.h>

#include <vector>

#include "controls/ColorSlider.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIWindow.h"
#include "tests/controls/VirtualClockTest.h"

namespace {

// What a touch-down target sees of the slider at the moment it hears of the touch.
struct TouchDownWatcher {
    std::vector<HSBColor> colors;
    std::vector<CGPoint> bubbleCentres;
    std::vector<PreviewState> bubbleStates;
    int valueChanges = 0;
    int valueChangesBeforeTouchDown = -1;

    void touchDown(const std::shared_ptr<ColorSlider>& slider) {
        valueChangesBeforeTouchDown = valueChanges;
        const auto bubble = std::static_pointer_cast<DefaultPreviewView>(slider->previewView());
        colors.push_back(slider->internalColor());
        bubbleCentres.push_back(bubble->center());
        bubbleStates.push_back(bubble->lastState());
    }
    void valueChanged(const std::shared_ptr<ColorSlider>&) { ++valueChanges; }
};

using ColorSliderTouchDown = VirtualClockTest;

// Touch down goes out once, after the slider has picked the touched colour, moved the bubble under
// the finger and made it active, and before the first value changed.
TEST_F(ColorSliderTouchDown, ItsTargetSeesTheTouchedColour) {
    const auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 400, 200));
    const auto slider = ColorSlider::create(Orientation::horizontal, DefaultPreviewView::Side::top);
    slider->setFrame(CGRectMake(50, 100, 300, 20));
    window->addSubview(slider);
    window->layoutIfNeeded();
    const auto watcher = std::make_shared<TouchDownWatcher>();
    slider->addTarget(watcher, &TouchDownWatcher::touchDown, UIControlEventTouchDown);
    slider->addTarget(watcher, &TouchDownWatcher::valueChanged, UIControlEventValueChanged);

    const auto touches = window->touchDispatcher();
    touches->touchDown({200, 110});
    ASSERT_EQ(watcher->colors.size(), 1u);
    EXPECT_EQ(watcher->valueChangesBeforeTouchDown, 0) << "touch down comes before the first value changed";
    EXPECT_EQ(watcher->colors[0], slider->internalColor());
    EXPECT_NE(watcher->colors[0], HSBColor(0, 1, 1)) << "not the red the slider starts with";
    EXPECT_EQ(watcher->bubbleCentres[0], CGPointMake(150, 10));
    EXPECT_EQ(watcher->bubbleStates[0], PreviewState::active);
    touches->touchUp({200, 110});
    EXPECT_EQ(watcher->colors.size(), 1u);
    EXPECT_EQ(watcher->valueChanges, 1);
}

}  // namespace
