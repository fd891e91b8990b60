#include "platform/uikit/UIWindow.h"

#include "platform/foundation/NSUndoManager.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIViewController.h"

UIWindow::UIWindow() = default;

UIWindow::UIWindow(CGRect frame) : UIView(frame) {}

UIWindow::~UIWindow() = default;

std::shared_ptr<UITouchDispatcher> UIWindow::touchDispatcher() {
    if (!touchDispatcher_)
        touchDispatcher_ = UITouchDispatcher::create(std::static_pointer_cast<UIWindow>(shared_from_this()));
    return touchDispatcher_;
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    if (controller == rootViewController_) return;
    const auto old = rootViewController_;
    if (old && visible_) old->sendAppearance(UIViewController::AppearancePhase::willDisappear, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && visible_) old->sendAppearance(UIViewController::AppearancePhase::didDisappear, false);

    rootViewController_ = controller;
    if (!controller) return;
    const auto view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    if (visible_) controller->sendAppearance(UIViewController::AppearancePhase::willAppear, false);
    insertSubview(view, 0);
    if (visible_) controller->sendAppearance(UIViewController::AppearancePhase::didAppear, false);
}

void UIWindow::makeKeyAndVisible() {
    if (visible_) return;
    visible_ = true;
    setHidden(false);
    if (!rootViewController_) return;
    rootViewController_->sendAppearance(UIViewController::AppearancePhase::willAppear, false);
    rootViewController_->sendAppearance(UIViewController::AppearancePhase::didAppear, false);
}

std::shared_ptr<NSUndoManager> UIWindow::undoManager() {
    if (!undoManager_) undoManager_ = std::make_shared<NSUndoManager>();
    return undoManager_;
}
