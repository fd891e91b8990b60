#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIViewController.h"

class UINavigationBar;
class UIPanGestureRecognizer;

// A stack of screens, the top one shown under a navigation bar.
//
// The screens' views fill the controller's view and the bar lies over their top, 44 points high
// below the status area (20 points, or 44 on the tall phone), as a translucent bar does on the
// platform. The bar shows the top screen's title view (or its title) and, below the root, a back
// button titled with the previous screen's title that pops the top screen.
//
// The interactive pop gesture is a drag that starts at the left edge of the screen: the top view
// follows the finger, and letting go past a third of the width (or with a flick to the right)
// pops it. While the recogniser is disabled, such a drag does nothing at all.
class UINavigationController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    // How far from the left edge a drag must start to go back.
    static constexpr CGFloat interactivePopEdgeWidth = 20;

    UINavigationController();
    ~UINavigationController() override;

    static std::shared_ptr<UINavigationController> navigationControllerWithRootViewController(
        const std::shared_ptr<UIViewController>& root);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return viewControllers_; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated);
    std::shared_ptr<UIViewController> topViewController() const;

    // Pushing a screen that is already on the stack does nothing. Popping the root does nothing
    // and answers nullptr.
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);

    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const;
    // Without animation the bar shows or hides at once; with animation it cross-fades.
    void setNavigationBarHidden(bool hidden, bool animated);
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden(hidden, false); }

    std::shared_ptr<UIPanGestureRecognizer> interactivePopGestureRecognizer();

    void loadView() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

protected:
    std::shared_ptr<UIViewController> childViewControllerForAppearance() const override;

private:
    void adopt(const std::shared_ptr<UIViewController>& controller);
    void showTopView(const std::shared_ptr<UIView>& below);
    std::vector<std::shared_ptr<UIViewController>> popToIndex(size_t index, bool animated);
    void updateBarItems();
    void handleInteractivePop(const std::shared_ptr<UIPanGestureRecognizer>& recognizer);
    // The content frame every screen's view takes: the whole of the controller's view.
    CGRect contentFrame();

    std::vector<std::shared_ptr<UIViewController>> viewControllers_;
    std::shared_ptr<UINavigationBar> navigationBar_;
    std::shared_ptr<UIPanGestureRecognizer> interactivePop_;
};

// The height of the status area above the navigation bar for the selected device profile.
CGFloat UINavigationControllerStatusAreaHeight();
