#pragma once

#include <memory>

#include "platform/uikit/UIView.h"

class NSUndoManager;
class UITouchDispatcher;
class UIViewController;

// The root of a view tree on screen. Views find it through UIView::window(); the host lays it out
// and draws it each turn of the run loop, and feeds its pointer input to the window's touch
// dispatcher.
class UIWindow : public UIView {
public:
    UIWindow();
    explicit UIWindow(CGRect frame);
    ~UIWindow() override;

    // Made on first use; the window keeps it for its whole life.
    std::shared_ptr<UITouchDispatcher> touchDispatcher();

    // The first screen. Its view fills the window; on a visible window the old root disappears
    // and the new one appears.
    std::shared_ptr<UIViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);
    // Shows the window; the root view controller receives its appearance calls.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return visible_; }

    // The undo manager that every screen in the window finds through the responder chain.
    std::shared_ptr<NSUndoManager> undoManager() override;

private:
    std::shared_ptr<UIViewController> rootViewController_;
    std::shared_ptr<NSUndoManager> undoManager_;
    bool visible_ = false;
    std::shared_ptr<UITouchDispatcher> touchDispatcher_;
};
