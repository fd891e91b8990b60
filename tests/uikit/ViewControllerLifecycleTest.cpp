#include <gtest/gtest.h>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/uikit/UINavigationController.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

using ::testing::TestWithParam;
using ::testing::Values;

class ViewControllerLifecycle : public ViewControllerHarness, public TestWithParam<bool> {
protected:
    ViewControllerLifecycle() {
        home = screen("A");
        navigation = UINavigationController::navigationControllerWithRootViewController(home);
        show(navigation);
        take();
    }

    bool animated() const { return GetParam(); }

    std::shared_ptr<JournalingController> home;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_P(ViewControllerLifecycle, ShowingTheWindowLoadsAndShowsTheRoot) {
    auto window2 = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    auto root = screen("R");
    window2->setRootViewController(root);
    EXPECT_EQ(take(), (Journal{"R.viewDidLoad"}));
    window2->makeKeyAndVisible();
    EXPECT_EQ(take(), (Journal{"R.viewWillAppear", "R.viewDidAppear"}));
    EXPECT_EQ(root->view()->superview(), window2);
}

TEST_P(ViewControllerLifecycle, PushThenPopCallTheScreensInThePlatformsOrder) {
    auto detail = screen("B");
    navigation->pushViewController(detail, animated());
    settle();
    EXPECT_EQ(take(), (Journal{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
                               "B.viewDidAppear"}));
    EXPECT_EQ(detail->navigationController(), navigation);
    EXPECT_EQ(home->view()->superview(), nullptr);

    EXPECT_EQ(navigation->popViewControllerAnimated(animated()), detail);
    settle();
    EXPECT_EQ(take(), (Journal{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(detail->navigationController(), nullptr);
    EXPECT_EQ(detail->view()->superview(), nullptr);
    EXPECT_EQ(home->view()->superview(), navigation->view());
    EXPECT_EQ(home->view()->frame(), navigation->view()->bounds());
}

TEST_P(ViewControllerLifecycle, PresentAndDismissFullScreenCoverTheWholeNavigationController) {
    auto sheet = screen("P");
    bool presented = false;
    home->presentViewController(sheet, animated(), [&] { presented = true; });
    settle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Journal{"P.viewDidLoad", "A.viewWillDisappear", "P.viewWillAppear", "A.viewDidDisappear",
                               "P.viewDidAppear"}));
    EXPECT_EQ(home->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), navigation);
    EXPECT_EQ(sheet->view()->superview(), window);
    EXPECT_EQ(sheet->view()->frame(), window->bounds());

    int dismissals = 0;
    Journal seenByCompletion;
    home->dismissViewControllerAnimated(animated(), [&] {
        ++dismissals;
        seenByCompletion = *journal;
    });
    settle();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(seenByCompletion, (Journal{"P.viewWillDisappear", "A.viewWillAppear", "P.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->presentingViewController(), nullptr);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    EXPECT_FALSE(navigation->view()->isHidden());
}

TEST_P(ViewControllerLifecycle, CurrentContextLeavesThePresenterLoadedInPlaceAndGivesThePresentedItsOwnCalls) {
    auto editor = screen("E");
    editor->setModalPresentationStyle(UIModalPresentationCurrentContext);
    home->presentViewController(editor, animated());
    settle();
    EXPECT_EQ(take(), (Journal{"E.viewDidLoad", "A.viewWillDisappear", "E.viewWillAppear", "A.viewDidDisappear",
                               "E.viewDidAppear"}));
    EXPECT_TRUE(home->isViewLoaded());
    EXPECT_EQ(home->view()->window(), window);
    EXPECT_EQ(navigation->view()->superview(), window);
    EXPECT_EQ(editor->view()->frame(), navigation->view()->frame());

    // The presented screen leaves by dismissing itself, as the editors do.
    editor->dismissViewControllerAnimated(animated());
    settle();
    EXPECT_EQ(take(), (Journal{"E.viewWillDisappear", "A.viewWillAppear", "E.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_P(ViewControllerLifecycle, OverCurrentContextKeepsThePresenterOnScreenWithoutAppearanceCalls) {
    auto overlay = screen("O");
    overlay->setModalPresentationStyle(UIModalPresentationOverCurrentContext);
    home->presentViewController(overlay, animated());
    settle();
    overlay->dismissViewControllerAnimated(animated());
    settle();
    EXPECT_EQ(take(), (Journal{"O.viewDidLoad", "O.viewWillAppear", "O.viewDidAppear", "O.viewWillDisappear",
                               "O.viewDidDisappear"}));
    EXPECT_FALSE(navigation->view()->isHidden());
}

TEST_P(ViewControllerLifecycle, AScreenThatPresentsCanPresentAgainOnlyAfterTheDismissal) {
    auto first = screen("P");
    home->presentViewController(first, animated());
    NSLogCapture log;
    home->presentViewController(screen("Q"), animated());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("already presenting"), std::string::npos);
    settle();
    EXPECT_EQ(home->presentedViewController(), first);
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, ViewControllerLifecycle, Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Animated" : "Immediate"; });

class ViewControllerInWindow : public ViewControllerHarness, public ::testing::Test {};

TEST_F(ViewControllerInWindow, AnimatedTransitionsMakeTheirDidCallsOnlyWhenTheAnimationIsOver) {
    auto navigation = UINavigationController::navigationControllerWithRootViewController(screen("A"));
    show(navigation);
    take();
    navigation->pushViewController(screen("B"), true);
    EXPECT_EQ(take(), (Journal{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}));
    NSRunLoop::main().runFor(0.2);
    EXPECT_TRUE(take().empty());
    settle();
    EXPECT_EQ(take(), (Journal{"A.viewDidDisappear", "B.viewDidAppear"}));
}

TEST_F(ViewControllerInWindow, EveryScreenFindsTheWindowsUndoManager) {
    auto home = screen("A");
    auto navigation = UINavigationController::navigationControllerWithRootViewController(home);
    show(navigation);
    auto detail = screen("B");
    navigation->pushViewController(detail, false);
    auto deepView = std::make_shared<UIView>();
    detail->view()->addSubview(deepView);
    auto sheet = screen("P");
    detail->presentViewController(sheet, false);

    const auto shared = window->undoManager();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(detail->undoManager(), shared);
    EXPECT_EQ(deepView->undoManager(), shared);
    EXPECT_EQ(sheet->undoManager(), shared);
    EXPECT_EQ(home->undoManager(), shared) << "a covered screen still reaches the window";
    EXPECT_EQ(std::make_shared<UIView>()->undoManager(), nullptr);
}

TEST_F(ViewControllerInWindow, AControllerPassesToItsViewsSuperview) {
    auto home = screen("A");
    show(home);
    EXPECT_EQ(home->view()->nextResponder(), home);
    EXPECT_EQ(home->nextResponder(), window);
}

}  // namespace
