#include <gtest/gtest.h>

#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

// A screen that renames its navigation item when it is covered, as the home screen does so that
// the pushed screen's back button reads "Back".
class RenamingController : public JournalingController {
public:
    using JournalingController::JournalingController;
    void viewWillDisappear(bool animated) override {
        JournalingController::viewWillDisappear(animated);
        navigationItem()->setTitle("Back");
    }
};

class Navigation : public ViewControllerHarness, public ::testing::Test {
protected:
    Navigation() {
        home = screen("Home");
        navigation = UINavigationController::navigationControllerWithRootViewController(home);
        show(navigation);
    }

    std::shared_ptr<UIViewController> pushDetail() {
        auto detail = screen("Detail");
        navigation->pushViewController(detail, false);
        take();
        return detail;
    }
    CGPoint backButtonCentre() {
        const auto button = navigation->navigationBar()->backButton();
        const CGRect frame = button->convertRectToView(button->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    }

    std::shared_ptr<JournalingController> home;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(Navigation, TheBackButtonShowsThePreviousItemsTitleAndPopsWhenTapped) {
    const auto bar = navigation->navigationBar();
    EXPECT_TRUE(bar->backButton()->isHidden()) << "the root has nowhere to go back to";
    EXPECT_EQ(bar->titleLabel()->text(), "Home");

    pushDetail();
    EXPECT_FALSE(bar->backButton()->isHidden());
    EXPECT_EQ(bar->backButton()->titleForState(UIControlStateNormal), "Home");
    EXPECT_EQ(bar->titleLabel()->text(), "Detail");

    tap(backButtonCentre());
    settle();
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_TRUE(bar->backButton()->isHidden());
}

TEST_F(Navigation, TheBackButtonFollowsATitleChangedWhileTheScreenIsCovered) {
    auto renaming = std::make_shared<RenamingController>("Home", journal);
    navigation->setViewControllers({renaming}, false);
    navigation->pushViewController(screen("Editor"), true);
    settle();
    EXPECT_EQ(navigation->navigationBar()->backButton()->titleForState(UIControlStateNormal), "Back");
}

TEST_F(Navigation, TheTopItemsTitleViewTakesThePlaceOfTheTitle) {
    auto detail = pushDetail();
    auto buttons = std::make_shared<UIView>(CGRectMake(0, 0, 100, 44));
    detail->navigationItem()->setTitleView(buttons);
    const auto bar = navigation->navigationBar();
    EXPECT_EQ(buttons->superview(), bar);
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    EXPECT_EQ(buttons->center().x, bar->bounds().size.width / 2);

    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(buttons->superview(), nullptr);
    EXPECT_FALSE(bar->titleLabel()->isHidden());
}

TEST_F(Navigation, HidingTheBarWithoutAnimationTakesEffectAtOnce) {
    navigation->setNavigationBarHidden(true, false);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    navigation->setNavigationBarHidden(false, false);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(navigation->navigationBar()->isHidden());
}

TEST_F(Navigation, TheBarSitsBelowTheStatusAreaOverTheFullScreenContent) {
    const CGRect bar = navigation->navigationBar()->frame();
    EXPECT_EQ(bar.origin.y, UINavigationControllerStatusAreaHeight());
    EXPECT_EQ(bar.size, CGSizeMake(window->bounds().size.width, 44));
    EXPECT_EQ(home->view()->frame(), window->bounds());
}

TEST_F(Navigation, PoppingToTheRootSkipsTheScreensNobodySees) {
    navigation->pushViewController(screen("B"), false);
    navigation->pushViewController(screen("C"), false);
    take();
    const auto popped = navigation->popToRootViewControllerAnimated(true);
    settle();
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Journal{"C.viewWillDisappear", "Home.viewWillAppear", "C.viewDidDisappear", "Home.viewDidAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr);
}

struct EdgeDrag {
    const char* name;
    bool enabled;
    CGFloat startX;
    CGFloat endX;
    bool pops;
};

class InteractivePop : public Navigation, public ::testing::WithParamInterface<EdgeDrag> {};

TEST_P(InteractivePop, ADragFromTheLeftEdgePopsOnlyWhileEnabled) {
    const EdgeDrag& drag = GetParam();
    auto detail = pushDetail();
    navigation->interactivePopGestureRecognizer()->setEnabled(drag.enabled);
    const CGFloat y = window->bounds().size.height / 2;
    this->drag(CGPointMake(drag.startX, y), CGPointMake(drag.endX, y));
    settle();
    EXPECT_EQ(navigation->topViewController(), drag.pops ? std::shared_ptr<UIViewController>(home) : detail);
    EXPECT_EQ(detail->view()->transform(), CGAffineTransformIdentity);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, InteractivePop,
    ::testing::Values(EdgeDrag{"EnabledFromTheEdge", true, 5, 300, true},
                      EdgeDrag{"DisabledFromTheEdge", false, 5, 300, false},
                      EdgeDrag{"EnabledFromTheMiddle", true, 150, 370, false},
                      EdgeDrag{"EnabledButTooShortAndSlow", true, 5, 40, false}),
    [](const ::testing::TestParamInfo<EdgeDrag>& param) { return std::string(param.param.name); });

}  // namespace
