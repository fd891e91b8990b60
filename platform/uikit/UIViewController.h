#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/UIResponder.h"

class UINavigationController;
class UINavigationItem;
class UIStoryboard;
class UIStoryboardSegue;
class UIPopoverPresentationController;
class UIView;

// Where a presented screen goes and what happens to the screen it covers.
//  - FullScreen: over the whole window; the covered screen disappears (its will/did-disappear calls
//    run, its view is hidden once the presentation is over but stays loaded).
//  - CurrentContext: over the presenting screen's context (the outermost container of the
//    presenting screen); the covered screen disappears the same way.
//  - OverFullScreen, OverCurrentContext: the same places, but the covered screen stays visible
//    and gets no appearance calls (alerts use OverFullScreen).
//  - Popover: over the whole window like OverFullScreen, the screen drawing its content beside
//    the point that its popoverPresentationController names (the tablet's sheets and menus).
enum UIModalPresentationStyle {
    UIModalPresentationFullScreen = 0,
    UIModalPresentationCurrentContext = 3,
    UIModalPresentationOverFullScreen = 5,
    UIModalPresentationOverCurrentContext = 6,
    UIModalPresentationPopover = 7,
};

// A screen: it owns a root view, loaded on first use (from its storyboard scene when it came from a
// storyboard), and receives the appearance calls as it comes and goes.
//
// Appearance calls run in the platform's order for every transition: the screen going away gets
// viewWillDisappear, the one coming gets viewWillAppear, then (after the animation, when animated)
// the one going away gets viewDidDisappear and the one coming viewDidAppear. A container forwards
// them to the child it shows. Screens only get them while they are in a window.
class UIViewController : public UIResponder {
public:
    UIViewController();
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    std::shared_ptr<UIViewController> shared_from_this() {
        return std::static_pointer_cast<UIViewController>(UIResponder::shared_from_this());
    }

    // The root view, loaded (loadView, then viewDidLoad) when first asked for.
    std::shared_ptr<UIView> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<UIView>& view);
    // Builds the storyboard scene's view tree, or a plain view of the screen's size without one.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void didReceiveMemoryWarning() {}

    // Setting the title sets the navigation item's title too, as on the platform.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<UINavigationItem> navigationItem() const { return navigationItem_; }

    // The storyboard the screen came from, or nullptr for a screen made in code.
    std::shared_ptr<UIStoryboard> storyboard() const { return storyboard_; }

    // The container that shows this screen, and the navigation controller among its containers.
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<UINavigationController> navigationController() const;

    // Modal presentation. presentedViewController answers for this screen and its containers;
    // presentingViewController is the screen whose context the presentation covers (for a screen in
    // a navigation controller, the navigation controller), asked for this screen or its nearest
    // presented container. Dismissing a screen that presents another dismisses that one (and
    // whatever it presents in turn); dismissing a presented screen asks its presenter to do it.
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { modalPresentationStyle_ = style; }
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;
    // Where a popover points; only a screen presented as a popover has one.
    std::shared_ptr<UIPopoverPresentationController> popoverPresentationController();

    // Runs the storyboard segue with this identifier from this screen: makes the destination,
    // calls prepareForSegue, then pushes or presents it. An identifier the scene does not have is
    // logged and does nothing.
    void performSegueWithIdentifier(const std::string& identifier, const std::shared_ptr<UIResponder>& sender);
    virtual void prepareForSegue(const std::shared_ptr<UIStoryboardSegue>& segue,
                                 const std::shared_ptr<UIResponder>& sender);

    // The view's superview when the view is on screen, otherwise the container or the presenter.
    std::shared_ptr<UIResponder> nextResponder() const override;

    // True between viewWillAppear and viewWillDisappear: the screen is (becoming) visible.
    bool isAppearing() const { return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared; }

    // "<ClassName: 0x...>", as the platform prints a controller.
    virtual std::string description() const;

protected:
    // The child whose appearance calls this container forwards; none for a plain screen.
    virtual std::shared_ptr<UIViewController> childViewControllerForAppearance() const { return nullptr; }
    void setParentViewController(const std::shared_ptr<UIViewController>& parent) { parent_ = parent; }

    // Sends one appearance call to this screen and the child it shows. Each call happens once per
    // transition: a screen that already appeared is not told again.
    enum class AppearancePhase { willAppear, didAppear, willDisappear, didDisappear };
    void sendAppearance(AppearancePhase phase, bool animated);

private:
    friend class UINavigationController;
    friend class UIStoryboard;
    friend class UIWindow;

    enum class Appearance { disappeared, appearing, appeared, disappearing };

    // The outermost container: its view is what a current-context presentation covers.
    std::shared_ptr<UIViewController> presentationContext();
    // The nearest of this screen and its containers that presents something.
    std::shared_ptr<UIViewController> presenterInChain() const;
    // Takes away what this screen presents, and first whatever that presents in turn.
    void dismissPresentedViewController(bool animated, std::function<void()> completion);

    std::shared_ptr<UIView> view_;
    std::string title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UIStoryboard> storyboard_;
    std::string sceneIdentifier_;
    std::weak_ptr<UIViewController> parent_;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationFullScreen;
    std::shared_ptr<UIPopoverPresentationController> popover_;
    Appearance appearance_ = Appearance::disappeared;
    bool beingDismissed_ = false;
};
