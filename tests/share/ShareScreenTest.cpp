#include <gtest/gtest.h>

#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "tests/share/ShareScreenHarness.h"

namespace {

using ShareScreen = ShareScreenHarness;

TEST_F(ShareScreen, ANewScreenHoldsAnEmptyPictureUntilOneIsHandedOver) {
    const auto share = makeShareScreen();
    ASSERT_NE(share->finalImage(), nullptr);
    EXPECT_EQ(share->finalImage()->CGImage(), nullptr);
    EXPECT_EQ(share->finalImage()->size().width, 0);
    EXPECT_FALSE(share->isViewLoaded()) << "handing a picture over must come before the view loads";

    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    share->setFinalImage(picture);
    EXPECT_EQ(share->finalImage(), picture);
    share->setFinalImage(nullptr);
    ASSERT_NE(share->finalImage(), nullptr);
    EXPECT_EQ(share->finalImage()->CGImage(), nullptr);
}

TEST_F(ShareScreen, PresentedOverAnEditorItShowsThePictureAndLeavesTheNavigationAlone) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);

    EXPECT_EQ(share->navigationController(), nullptr);
    EXPECT_FALSE(navigation->navigationBar()->isHidden());
    EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_EQ(share->title(), "Save & Share");
    ASSERT_NE(share->finalImageView(), nullptr);
    EXPECT_EQ(share->finalImageView()->image(), picture);
    EXPECT_EQ(share->presentingViewController(), navigation);
    EXPECT_FALSE(share->view()->isHidden());
}

TEST_F(ShareScreen, InsideANavigationControllerItHidesTheBarAndSwitchesSwipeBackOff) {
    const auto share = makeShareScreen();
    share->setFinalImage(quarteredPicture(CGSizeMake(40, 60)));
    navigation->pushViewController(share, false);
    settle();

    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_EQ(share->finalImageView()->image(), share->finalImage());
}

TEST_F(ShareScreen, TheSaveButtonComesOnThirtyPointsAboveTheBottom) {
    const auto share = makeShareScreen();
    share->view();
    ASSERT_NE(share->savebtnBottomConstraint(), nullptr);
    share->savebtnBottomConstraint()->setConstant(0);
    share->setModalPresentationStyle(UIModalPresentationCurrentContext);
    editor->presentViewController(share, true);
    settle();

    EXPECT_EQ(share->savebtnBottomConstraint()->constant(), 30);
    const auto save = share->savetoLibBtn();
    ASSERT_NE(save, nullptr);
    const CGRect frame = save->convertRectToView(save->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(frame), CGRectGetMaxY(window->bounds()) - 30);
    EXPECT_EQ(UIImageAssetName(save->imageForState(UIControlStateNormal)), "save");
}

TEST_F(ShareScreen, CancelUncoversTheEditorAsTheUserLeftIt) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    EXPECT_TRUE(navigation->view()->isHidden());

    const auto cancel = buttonTitled(share->view(), "Cancel");
    ASSERT_NE(cancel, nullptr);
    tap(cancel);
    settle();

    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_EQ(share->view()->superview(), nullptr);
    EXPECT_FALSE(navigation->view()->isHidden());
    EXPECT_EQ(navigation->topViewController(), editor);
}

TEST_F(ShareScreen, AlertsCarryOneDefaultActionPerTitleWithTheHandlerAtItsIndex) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    std::vector<std::string> handled;
    share->showAlert(std::nullopt, "Mail is not configured.", {"OK", std::nullopt, "Later"},
                     {[&](const auto& action) { handled.push_back(action->title().value_or("none")); }, nullptr,
                      [&](const auto& action) { handled.push_back(action->title().value_or("none")); }});
    settle();

    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyleAlert);
    EXPECT_EQ(alert->alertTitle(), std::nullopt);
    EXPECT_EQ(alert->message(), "Mail is not configured.");
    ASSERT_EQ(alert->actions().size(), 3u);
    for (const auto& action : alert->actions()) EXPECT_EQ(action->style(), UIAlertActionStyleDefault);
    EXPECT_EQ(alert->actions()[1]->title(), std::nullopt);
    EXPECT_FALSE(alert->actions()[1]->handler());

    tap(alert->actionButtons()[2]);
    settle();
    EXPECT_EQ(handled, std::vector<std::string>{"Later"});
    EXPECT_EQ(shownAlert(share), nullptr);
}

TEST_F(ShareScreen, AnAlertWithFewerHandlersThanTitlesLeavesTheRestWithout) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    share->showAlert("Message !", "Twitter not Installed.", {"OK", "Cancel"}, {});
    settle();

    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_FALSE(alert->actions()[0]->handler());
    EXPECT_FALSE(alert->actions()[1]->handler());
}

}  // namespace
