#include <gtest/gtest.h>

#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

class Alert : public ViewControllerHarness, public ::testing::Test {
protected:
    Alert() {
        presenter = screen("Share");
        show(presenter);
        take();
    }

    CGPoint centreOf(const std::shared_ptr<UIView>& view) {
        const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    }

    std::shared_ptr<JournalingController> presenter;
};

TEST_F(Alert, ShowsItsActionsInOrderInACentredBoxOverThePresenter) {
    auto alert = UIAlertController::alertControllerWithTitle("Alert!", "Editing will be discarded!",
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    alert->addAction(UIAlertAction::actionWithTitle("NO", UIAlertActionStyleDefault, nullptr));
    presenter->presentViewController(alert, true);
    settle();

    ASSERT_EQ(alert->actionButtons().size(), 2u);
    EXPECT_EQ(alert->actionButtons()[0]->titleForState(UIControlStateNormal), "OK");
    EXPECT_EQ(alert->actionButtons()[1]->titleForState(UIControlStateNormal), "NO");
    EXPECT_LT(alert->actionButtons()[0]->frame().origin.x, alert->actionButtons()[1]->frame().origin.x);
    const CGRect box = alert->alertBox()->convertRectToView(alert->alertBox()->bounds(), nullptr);
    EXPECT_NEAR(CGRectGetMidX(box), CGRectGetMidX(window->bounds()), 0.5);
    EXPECT_NEAR(CGRectGetMidY(box), CGRectGetMidY(window->bounds()), 0.5);
    EXPECT_TRUE(take().empty()) << "the screen under an alert does not disappear";
    EXPECT_FALSE(presenter->view()->isHidden());
}

TEST_F(Alert, ATappedActionRunsItsHandlerOnceAfterTheAlertHasClosed) {
    auto alert = UIAlertController::alertControllerWithTitle("Saved!", std::nullopt, UIAlertControllerStyleAlert);
    int runs = 0;
    bool closedWhenRun = false;
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [&](const auto& action) {
        ++runs;
        closedWhenRun = presenter->presentedViewController() == nullptr && !alert->view()->superview() &&
                        action == alert->actions()[0];
    }));
    presenter->presentViewController(alert, true);
    settle();

    tap(centreOf(alert->actionButtons()[0]));
    alert->actionButtons()[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(runs, 0) << "the handler waits for the alert to close";
    EXPECT_EQ(presenter->presentedViewController(), alert);
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(closedWhenRun);
}

TEST_F(Alert, AnActionWithoutAHandlerJustClosesTheAlert) {
    auto alert = UIAlertController::alertControllerWithTitle(std::nullopt, "Mail is not configured.",
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    presenter->presentViewController(alert, false);
    tap(centreOf(alert->actionButtons()[0]));
    settle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

}  // namespace
