#include <gtest/gtest.h>

#include "editor/UIImageEffects.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "tests/editor/NegativeVTestFixture.h"

namespace {

constexpr long discardTag = 777;
constexpr long brushTag = 666;
constexpr long effectTag = 555;
constexpr long saveTag = 888;

class MaskEditorPanels : public MaskEditorFixture {
protected:
    void SetUp() override {
        MaskEditorFixture::SetUp();
        ASSERT_TRUE(openEditor());
    }

    std::shared_ptr<UIButton> barButton(long tag) {
        return std::dynamic_pointer_cast<UIButton>(editor->bottomView()->viewWithTag(tag));
    }
    std::vector<long> selectedBarTags() {
        std::vector<long> tags;
        for (const auto& subview : editor->btnContainerView()->subviews()) {
            const auto button = std::dynamic_pointer_cast<UIButton>(subview);
            if (button && button->isSelected()) tags.push_back(button->tag());
        }
        return tags;
    }
    CGFloat brushConstant() { return editor->sizeviewbottomCOnstraints()->constant(); }
    CGFloat effectConstant() { return editor->effectscrolltopConstraints()->constant(); }

    std::shared_ptr<UIAlertController> discardWithStrokes() {
        tap(CGPointMake(100, 300));
        tap(CGPointMake(200, 400));
        tapView(barButton(discardTag));
        settle();
        return std::dynamic_pointer_cast<UIAlertController>(editor->presentedViewController());
    }
};

TEST_F(MaskEditorPanels, BothPanelsStartHiddenBelowTheScreen) {
    EXPECT_EQ(brushConstant(), -220);
    EXPECT_EQ(effectConstant(), -180);
    const CGFloat screenBottom = editor->view()->bounds().size.height;
    EXPECT_GE(editor->brushsizeView()->frame().origin.y, screenBottom);
    EXPECT_GE(editor->scrollContainerView()->frame().origin.y, screenBottom);
    EXPECT_TRUE(selectedBarTags().empty());
    const auto slider = std::dynamic_pointer_cast<UISlider>(editor->brushsizeView()->subviews().back());
    ASSERT_TRUE(slider);
    EXPECT_LE(slider->minimumValue(), 30);
    EXPECT_GE(slider->maximumValue(), 30);
    EXPECT_EQ(slider->value(), 30);
    EXPECT_EQ(editor->brushsizeView()->layer()->shadowOpacity(), 1.0f);
    EXPECT_EQ(editor->brushsizeView()->layer()->shadowOffset(), CGSizeMake(1, 0));
}

TEST_F(MaskEditorPanels, TheBrushButtonShowsItsPanelAboveTheBarAndPutsTheEffectListAway) {
    tapView(barButton(effectTag));
    settle();
    ASSERT_EQ(effectConstant(), 0);

    tapView(barButton(brushTag));
    EXPECT_EQ(brushConstant(), 0);
    EXPECT_EQ(effectConstant(), -180);
    EXPECT_TRUE(editor->brushsizeView()->layer()->presentation().crossFade) << "the panel cross-dissolves";
    EXPECT_TRUE(barButton(brushTag)->isSelected());
    EXPECT_FALSE(barButton(effectTag)->isSelected());
    EXPECT_TRUE(selectedBarTags().empty()) << "the panel buttons sit outside the selection's container";
    EXPECT_EQ(editor->view()->subviews().back(), editor->brushsizeView());

    NSRunLoop::main().runFor(0.9);
    EXPECT_TRUE(editor->brushsizeView()->layer()->presentation().crossFade) << "the transition lasts a second";
    settle();
    EXPECT_FALSE(editor->brushsizeView()->layer()->presentation().crossFade);
    EXPECT_EQ(CGRectGetMaxY(editor->brushsizeView()->frame()), CGRectGetMinY(editor->bottomView()->frame()));
}

TEST_F(MaskEditorPanels, APanelButtonPressedWhileSelectedHidesItsPanel) {
    tapView(barButton(effectTag));
    settle();
    EXPECT_EQ(effectConstant(), 0);
    EXPECT_EQ(editor->view()->subviews().back(), editor->scrollContainerView());
    EXPECT_EQ(CGRectGetMaxY(editor->scrollContainerView()->frame()), CGRectGetMinY(editor->bottomView()->frame()));

    tapView(barButton(effectTag));
    settle();
    EXPECT_EQ(effectConstant(), -180);
    EXPECT_EQ(brushConstant(), -220);
    EXPECT_FALSE(barButton(effectTag)->isSelected());
    EXPECT_GE(editor->scrollContainerView()->frame().origin.y, editor->view()->bounds().size.height);

    tapView(barButton(effectTag));
    EXPECT_EQ(effectConstant(), 0) << "a deselected button shows its panel again";
}

// A swipe that starts in the gap between two thumbnails belongs to the list: it scrolls the list,
// and the screen behind it neither paints nor puts its bars away.
TEST_F(MaskEditorPanels, ASwipeBetweenThumbnailsScrollsTheEffectListAndNothingElse) {
    tapView(barButton(effectTag));
    settle();
    const auto list = editor->filterscrollView();
    const UIImagePtr photoLayer = editor->frontimgView()->image();
    const CGFloat barConstant = editor->bottomviewBottom()->constant();
    // Thumbnails 4 and 5 cover 252 to 302 and 314 to 364 of the list.
    const CGPoint gap = list->convertPointToView(CGPointMake(308, 35), nullptr);
    ASSERT_EQ(window->hitTest(gap, nullptr), list);
    ASSERT_LT(gap.y, editor->view()->bounds().size.height - 20) << "the gap lies above the painting line";

    std::vector<CGPoint> swipe;
    for (int step = 0; step <= 10; ++step) swipe.push_back(CGPointMake(gap.x - 20 * step, gap.y));
    stroke(swipe);
    settle();

    EXPECT_GT(list->contentOffset().x, 150);
    EXPECT_EQ(editor->frontimgView()->image(), photoLayer) << "nothing is erased";
    EXPECT_TRUE(editor->stack().empty());
    EXPECT_TRUE(editor->mydragView()->isHidden());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->bottomviewBottom()->constant(), barConstant);
    EXPECT_EQ(effectConstant(), 0) << "the effect panel stays";
}

TEST_F(MaskEditorPanels, TheBarSelectionMarksExactlyTheButtonsSharingTheSendersTag) {
    const auto extra = std::make_shared<UIButton>(CGRectMake(0, 0, 10, 10));
    extra->setTag(brushTag);
    const auto plainView = std::make_shared<UIView>();
    plainView->setTag(brushTag);
    editor->btnContainerView()->addSubview(extra);
    editor->btnContainerView()->addSubview(plainView);

    editor->brushSizeAction(barButton(brushTag));
    EXPECT_EQ(selectedBarTags(), std::vector<long>{brushTag});
    EXPECT_TRUE(extra->isSelected());
    editor->drawingAction(barButton(discardTag));
    EXPECT_EQ(selectedBarTags(), std::vector<long>{discardTag});
    EXPECT_FALSE(editor->presentedViewController()) << "nothing to discard, so no question";
}

TEST_F(MaskEditorPanels, TheSliderSetsTheBrushWidthAsItGivesIt) {
    const auto slider = std::dynamic_pointer_cast<UISlider>(editor->brushsizeView()->subviews().back());
    slider->setValue(5);
    slider->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(editor->currvalSlider(), 5.0f);
    slider->setValue(42.5f);
    slider->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(editor->currvalSlider(), 42.5f);
}

TEST_F(MaskEditorPanels, DiscardAnsweredNoKeepsTheEdit) {
    const auto alert = discardWithStrokes();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Alert!");
    EXPECT_EQ(alert->message(), "Editing will be discarded!");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[1]->title(), "NO");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyleDefault);
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertActionStyleDefault);
    EXPECT_EQ(selectedBarTags(), std::vector<long>{discardTag});

    const UIImagePtr erased = editor->frontimgView()->image();
    tapView(alert->actionButtons()[1]);
    settle();
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_EQ(editor->stack().size(), 2u);
    EXPECT_EQ(editor->frontimgView()->image(), erased);
    EXPECT_TRUE(editor->undo()->isEnabled());
    EXPECT_TRUE(editor->redo()->isEnabled());
}

TEST_F(MaskEditorPanels, DiscardAnsweredOkRestoresThePhotoAndTheStartEffectAndForgetsTheStrokes) {
    const auto alert = discardWithStrokes();
    ASSERT_TRUE(alert);
    tapView(alert->actionButtons()[0]);
    settle();

    EXPECT_EQ(editor->frontimgView()->image(), editor->originalImage());
    EXPECT_EQ(editor->backupImage(), editor->originalImage());
    const UIImagePtr startEffect = UIImageEffects::imageByApplyingLightEffectToImage(
        editor->originalImage(), UIColor::colorWithWhite(1.0, 0.3), 12);
    EXPECT_TRUE(samePixels(editor->rearimgView()->image(), startEffect));
    EXPECT_EQ(editor->rearimgView()->image(), editor->effectImage());
    EXPECT_TRUE(editor->stack().empty());
    EXPECT_TRUE(editor->pointsArray()->empty());
    EXPECT_FALSE(editor->undo()->isEnabled());
    EXPECT_FALSE(editor->redo()->isEnabled());
    EXPECT_FALSE(editor->undoManager()->canUndo()) << "no undo may arrive for a discarded stroke";
    EXPECT_FALSE(editor->undoManager()->canRedo());

    tap(CGPointMake(150, 350));
    tapView(editor->undo());
    EXPECT_TRUE(editor->stack().empty());
    EXPECT_TRUE(samePixels(editor->frontimgView()->image(), editor->originalImage()));
}

// The scene fits each device profile: the bar spans the bottom edge, a shown panel sits right on
// top of it, and hidden panels lie wholly below the screen.
class MaskEditorOnDevice : public MaskEditorPanels, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DeviceProfile::select(*DeviceProfile::named(GetParam()));
        MaskEditorPanels::SetUp();
    }
    void TearDown() override {
        MaskEditorPanels::TearDown();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
    }
};

TEST_P(MaskEditorOnDevice, TheBarAndThePanelsFitTheScreen) {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    EXPECT_EQ(editor->view()->bounds().size, screen);
    EXPECT_EQ(editor->bottomView()->frame(), CGRectMake(0, screen.height - 70, screen.width, 70));
    EXPECT_EQ(editor->btnContainerView()->frame().size.width, screen.width);
    EXPECT_EQ(barButton(saveTag)->frame().origin.x + barButton(saveTag)->frame().size.width, screen.width);
    EXPECT_GE(editor->brushsizeView()->frame().origin.y, screen.height);
    EXPECT_GE(editor->scrollContainerView()->frame().origin.y, screen.height);

    tapView(barButton(brushTag));
    settle();
    EXPECT_EQ(editor->brushsizeView()->frame(), CGRectMake(0, screen.height - 220, screen.width, 150));
    EXPECT_EQ(editor->containerView()->frame(), MaskEditorTestHome::photoRect);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MaskEditorOnDevice, testing::Values("phone", "phone-tall", "tablet"));

}  // namespace
