#include <gtest/gtest.h>

#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "tests/support/GeometryExpectations.h"
#include "tests/text/TextEditorFixture.h"

namespace {

struct FrameCase {
    const char* name;
    CGSize picture;
    CGSize area;
    CGRect frame;
};

class PictureFrame : public testing::TestWithParam<FrameCase> {};

// The picture set-up alone, on a screen that never loads its view: the frame is the aspect-fit
// rectangle of the picture, centred in the area, whatever the area held before.
TEST_P(PictureFrame, IsTheCentredAspectFitRectangle) {
    const FrameCase& example = GetParam();
    const auto editor = std::make_shared<TextViewController>();
    const auto area = std::make_shared<UIView>(CGRectMake(0, 0, example.area.width, example.area.height));
    const auto leftover = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    area->addSubview(leftover);
    editor->setImageContainerView(area);
    editor->setUserpickerImage(TextEditorFixture::makePhoto(static_cast<size_t>(example.picture.width),
                                                            static_cast<size_t>(example.picture.height)));
    editor->setupPictureViews();

    expectRect(editor->maincontainerView()->frame(), example.frame);
    EXPECT_EQ(leftover->superview(), nullptr);
    ASSERT_EQ(area->subviews().size(), 1u);
    EXPECT_EQ(area->subviews()[0], editor->maincontainerView());
    EXPECT_EQ(editor->maincontainerView()->subviews().at(0), editor->containerView());
    EXPECT_EQ(editor->containerView()->subviews().at(0), editor->scroller());
    EXPECT_EQ(editor->userImageView()->superview(), editor->scroller());
    EXPECT_TRUE(area->clipsToBounds());
    EXPECT_TRUE(editor->maincontainerView()->clipsToBounds());
    EXPECT_TRUE(editor->userImageView()->accessibilityIgnoresInvertColors());
    // The image view exactly covers the container at the starting zoom, which is also the smallest.
    expectRect(editor->userImageView()->frame(), editor->containerView()->bounds());
    EXPECT_EQ(editor->scroller()->zoomScale(), 4);
    EXPECT_EQ(editor->scroller()->minimumZoomScale(), 4);
    EXPECT_EQ(editor->scroller()->maximumZoomScale(), 10);
    EXPECT_EQ(editor->viewForZoomingInScrollView(nullptr), editor->userImageView());
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PictureFrame,
    testing::Values(FrameCase{"ExactSize", {375, 500}, {375, 500}, {{0, 0}, {375, 500}}},
                    FrameCase{"TwiceAsWide", {750, 375}, {375, 500}, {{0, 156.25}, {375, 187.5}}},
                    FrameCase{"TwiceAsHigh", {200, 400}, {375, 500}, {{62.5, 0}, {250, 500}}},
                    FrameCase{"ScreenPictureOnTablet", {375, 812}, {768, 712}, {{(768 - 712 * 375.0 / 812) / 2, 0}, {712 * 375.0 / 812, 712}}}),
    [](const testing::TestParamInfo<FrameCase>& item) { return std::string(item.param.name); });

using PictureZoom = TextEditorFixture;

// The frame is centred in the storyboard's picture area on the device, and the overlay is up a
// tenth of a second after load with the keyboard on the text box.
TEST_F(PictureZoom, OpensWithTheFrameCentredAndTheTextEntryUp) {
    openEditor();
    const CGRect area = editor->imageContainerView()->bounds();
    EXPECT_NEAR(editor->maincontainerView()->center().x, area.size.width / 2, 1e-9);
    EXPECT_NEAR(editor->maincontainerView()->center().y, area.size.height / 2, 1e-9);
    EXPECT_FALSE(editor->textView()->isHidden());
    EXPECT_TRUE(editor->textBox()->isFirstResponder());
}

// A pinch enlarges the picture up to 2.5 times and never makes it smaller than it starts, while
// the stickers above it keep their place on the screen.
TEST_F(PictureZoom, StopsAtItsLimitsAndLeavesStickersInPlace) {
    openEditor();
    typeAndConfirm("Still");
    const CGRect stickerBefore = frameOnScreen(editor->tamblorstickerView());
    const CGFloat startWidth = editor->userImageView()->frame().size.width;
    const auto touches = window->touchDispatcher();
    // Above the sticker, which sits in the middle of the picture.
    const CGRect picture = frameOnScreen(editor->containerView());
    const CGPoint centre = CGPointMake(CGRectGetMidX(picture), CGRectGetMinY(picture) + 30);

    struct Step {
        CGFloat pinch;
        CGFloat zoomScale;
        CGFloat widthFactor;
    };
    for (const Step step : {Step{1.5, 6, 1.5}, Step{5, 10, 2.5}, Step{0.1, 4, 1}}) {
        SCOPED_TRACE(step.pinch);
        touches->beginPinch(centre);
        touches->changePinch(step.pinch);
        touches->endPinch();
        settle();
        EXPECT_NEAR(editor->scroller()->zoomScale(), step.zoomScale, 1e-9);
        EXPECT_NEAR(editor->userImageView()->frame().size.width, startWidth * step.widthFactor, 1e-6);
        expectRect(frameOnScreen(editor->tamblorstickerView()), stickerBefore);
    }
}

}  // namespace

namespace {

// The scene fits each device before the set-up reads its sizes: the frame is centred in the
// picture area, the text box takes its place in the overlay, the picture area stays clear of the
// tool strip, and the panels wait below the screen.
class TextEditorOnDevice : public TextEditorFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DeviceProfile::select(*DeviceProfile::named(GetParam()));
        TextEditorFixture::SetUp();
    }
    void TearDown() override {
        TextEditorFixture::TearDown();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
    }
};

TEST_P(TextEditorOnDevice, TheSceneFitsTheScreen) {
    openEditor();
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    EXPECT_EQ(editor->view()->bounds().size, screen);
    const CGRect area = frameOnScreen(editor->imageContainerView());
    EXPECT_NEAR(CGRectGetMidX(frameOnScreen(editor->maincontainerView())), CGRectGetMidX(area), 1e-9);
    EXPECT_NEAR(CGRectGetMidY(frameOnScreen(editor->maincontainerView())), CGRectGetMidY(area), 1e-9);
    EXPECT_LE(CGRectGetMaxY(area), frameOnScreen(editor->btnCollection()).origin.y);
    // The tool strip keeps its place just above the bottom edge.
    EXPECT_NEAR(CGRectGetMaxY(frameOnScreen(editor->btnCollection())), screen.height - 8, 1e-9);
    expectRect(editor->textBox()->frame(), CGRectMake(30, 100, screen.width - 60, screen.height * 0.5));
    for (const auto& panel : {editor->multiColorView(), editor->alertView(), editor->fontView()}) {
        EXPECT_GE(frameOnScreen(panel).origin.y, screen.height);
        EXPECT_EQ(frameOnScreen(panel).size.width, screen.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, TextEditorOnDevice, testing::Values("phone", "phone-tall", "tablet"));

}  // namespace
