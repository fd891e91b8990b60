#include "platform/uikit/UINavigationController.h"

#include <algorithm>

#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/private/UIViewControllerTransition.h"

namespace {

// A flick to the right at least this fast (points per second) pops even short of a third.
constexpr CGFloat popFlickVelocity = 500;
constexpr double barTransitionDuration = 0.2;

}  // namespace

CGFloat UINavigationControllerStatusAreaHeight() {
    const DeviceProfile& profile = DeviceProfile::current();
    return profile.idiom == UIUserInterfaceIdiomPhone && profile.screenSize.height >= 812 ? 44 : 20;
}

UINavigationController::UINavigationController()
    : navigationBar_(std::make_shared<UINavigationBar>()),
      interactivePop_(std::make_shared<UIPanGestureRecognizer>()) {}

UINavigationController::~UINavigationController() = default;

std::shared_ptr<UINavigationController> UINavigationController::navigationControllerWithRootViewController(
    const std::shared_ptr<UIViewController>& root) {
    auto navigation = std::make_shared<UINavigationController>();
    navigation->setViewControllers({root}, false);
    return navigation;
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return viewControllers_.empty() ? nullptr : viewControllers_.back();
}

std::shared_ptr<UIViewController> UINavigationController::childViewControllerForAppearance() const {
    return topViewController();
}

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() { return navigationBar_; }

bool UINavigationController::isNavigationBarHidden() const { return navigationBar_->isHidden(); }

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (!animated) {
        navigationBar_->setHidden(hidden);
        return;
    }
    UIView::transitionWithView(navigationBar_, barTransitionDuration, UIViewAnimationOptionTransitionCrossDissolve,
                               [this, hidden] { navigationBar_->setHidden(hidden); }, {});
}

std::shared_ptr<UIPanGestureRecognizer> UINavigationController::interactivePopGestureRecognizer() {
    return interactivePop_;
}

CGRect UINavigationController::contentFrame() { return view()->bounds(); }

void UINavigationController::loadView() {
    auto container = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    setView(container);
    const CGFloat width = container->bounds().size.width;
    navigationBar_->setFrame(CGRectMake(0, UINavigationControllerStatusAreaHeight(), width, UINavigationBar::height));
    navigationBar_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    const std::weak_ptr<UINavigationController> weakSelf =
        std::static_pointer_cast<UINavigationController>(shared_from_this());
    navigationBar_->setBackAction([weakSelf] {
        if (auto self = weakSelf.lock()) self->popViewControllerAnimated(true);
    });
    navigationBar_->reloadItems();
    container->addSubview(navigationBar_);

    interactivePop_->addTarget(weakSelf.lock(), &UINavigationController::handleInteractivePop);
    interactivePop_->setDelegate(weakSelf.lock());
    container->addGestureRecognizer(interactivePop_);

    if (topViewController()) showTopView(nullptr);
}

void UINavigationController::adopt(const std::shared_ptr<UIViewController>& controller) {
    controller->setParentViewController(shared_from_this());
}

void UINavigationController::updateBarItems() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (const auto& controller : viewControllers_) items.push_back(controller->navigationItem());
    navigationBar_->setItems(std::move(items));
}

// Puts the top screen's view in place: under the bar, and under `below` when a popped view still
// lies over it.
void UINavigationController::showTopView(const std::shared_ptr<UIView>& below) {
    const auto topView = topViewController()->view();
    topView->setFrame(contentFrame());
    topView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    if (below && below->superview() == view()) {
        view()->insertSubviewBelowSubview(topView, below);
    } else {
        view()->insertSubviewBelowSubview(topView, navigationBar_);
    }
}

void UINavigationController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                                                bool animated) {
    const auto oldTop = topViewController();
    const auto old = viewControllers_;
    viewControllers_.clear();
    for (const auto& controller : controllers) {
        if (controller && std::find(viewControllers_.begin(), viewControllers_.end(), controller) == viewControllers_.end()) {
            viewControllers_.push_back(controller);
            adopt(controller);
        }
    }
    updateBarItems();
    const auto newTop = topViewController();
    if (!isViewLoaded() || oldTop == newTop) return;

    const bool visible = isAppearing();
    if (visible && oldTop) oldTop->sendAppearance(AppearancePhase::willDisappear, animated);
    if (newTop) {
        newTop->view();
        if (visible) newTop->sendAppearance(AppearancePhase::willAppear, animated);
    }
    UIViewControllerRunTransition(
        animated, [&] { if (newTop) showTopView(nullptr); },
        [self = shared_from_this(), oldTop, newTop, old, visible, animated] {
            auto& stack = std::static_pointer_cast<UINavigationController>(self)->viewControllers_;
            for (const auto& controller : old) {
                if (std::find(stack.begin(), stack.end(), controller) != stack.end()) continue;
                if (controller->isViewLoaded() && controller != newTop) controller->view()->removeFromSuperview();
                controller->setParentViewController(nullptr);
            }
            if (oldTop && oldTop != stack.back() && oldTop->isViewLoaded()) oldTop->view()->removeFromSuperview();
            if (visible && oldTop) oldTop->sendAppearance(AppearancePhase::didDisappear, animated);
            if (visible && newTop) newTop->sendAppearance(AppearancePhase::didAppear, animated);
        });
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    if (!controller || std::find(viewControllers_.begin(), viewControllers_.end(), controller) != viewControllers_.end()) {
        return;
    }
    const auto oldTop = topViewController();
    viewControllers_.push_back(controller);
    adopt(controller);
    updateBarItems();
    if (!isViewLoaded()) return;

    const bool visible = isAppearing();
    controller->view();
    if (visible && oldTop) oldTop->sendAppearance(AppearancePhase::willDisappear, animated);
    if (visible) controller->sendAppearance(AppearancePhase::willAppear, animated);
    // The new screen slides in from the right.
    showTopView(nullptr);
    const CGRect frame = contentFrame();
    if (animated) controller->view()->setFrame(CGRectOffset(frame, frame.size.width, 0));
    UIViewControllerRunTransition(
        animated, [&] { controller->view()->setFrame(frame); },
        [self = shared_from_this(), oldTop, controller, visible, animated] {
            const auto navigation = std::static_pointer_cast<UINavigationController>(self);
            if (oldTop && oldTop != navigation->topViewController() && oldTop->isViewLoaded()) {
                oldTop->view()->removeFromSuperview();
            }
            if (visible && oldTop) oldTop->sendAppearance(AppearancePhase::didDisappear, animated);
            if (visible) controller->sendAppearance(AppearancePhase::didAppear, animated);
        });
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    if (viewControllers_.size() < 2) return nullptr;
    return popToIndex(viewControllers_.size() - 2, animated).back();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (viewControllers_.size() < 2) return {};
    return popToIndex(0, animated);
}

// Pops every screen above index; only the old top screen is seen going, so only it and the new top
// get appearance calls.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToIndex(size_t index, bool animated) {
    std::vector<std::shared_ptr<UIViewController>> popped(viewControllers_.begin() + static_cast<long>(index) + 1,
                                                         viewControllers_.end());
    viewControllers_.resize(index + 1);
    updateBarItems();
    const auto oldTop = popped.back();
    for (const auto& controller : popped) {
        if (controller != oldTop && controller->isViewLoaded()) controller->view()->removeFromSuperview();
    }
    const auto newTop = topViewController();
    if (!isViewLoaded()) {
        for (const auto& controller : popped) controller->setParentViewController(nullptr);
        return popped;
    }

    const bool visible = isAppearing();
    if (visible) oldTop->sendAppearance(AppearancePhase::willDisappear, animated);
    if (visible) newTop->sendAppearance(AppearancePhase::willAppear, animated);
    // The popped screen slides out to the right, uncovering the new top one.
    showTopView(oldTop->isViewLoaded() ? oldTop->view() : nullptr);
    const CGRect frame = contentFrame();
    UIViewControllerRunTransition(
        animated,
        [&] {
            if (oldTop->isViewLoaded()) oldTop->view()->setFrame(CGRectOffset(frame, frame.size.width, 0));
        },
        [popped, oldTop, newTop, visible, animated] {
            if (oldTop->isViewLoaded()) oldTop->view()->removeFromSuperview();
            for (const auto& controller : popped) controller->setParentViewController(nullptr);
            if (visible) oldTop->sendAppearance(AppearancePhase::didDisappear, animated);
            if (visible) newTop->sendAppearance(AppearancePhase::didAppear, animated);
        });
    return popped;
}

bool UINavigationController::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    if (&recognizer != interactivePop_.get() || viewControllers_.size() < 2) return false;
    const CGPoint location = interactivePop_->locationInView(view());
    const CGPoint translation = interactivePop_->translationInView(view());
    return location.x - translation.x <= interactivePopEdgeWidth;
}

void UINavigationController::handleInteractivePop(const std::shared_ptr<UIPanGestureRecognizer>& recognizer) {
    const auto top = topViewController();
    if (!top || !top->isViewLoaded()) return;
    const auto topView = top->view();
    const CGFloat dragged = std::max<CGFloat>(0, recognizer->translationInView(view()).x);
    switch (recognizer->state()) {
        case UIGestureRecognizerStateBegan:
        case UIGestureRecognizerStateChanged:
            topView->setTransform(CGAffineTransformMakeTranslation(dragged, 0));
            break;
        case UIGestureRecognizerStateEnded: {
            topView->setTransform(CGAffineTransformIdentity);
            const bool farEnough = dragged > view()->bounds().size.width / 3;
            const bool flicked = recognizer->velocityInView(view()).x >= popFlickVelocity;
            if (viewControllers_.size() > 1 && (farEnough || flicked)) popViewControllerAnimated(true);
            break;
        }
        default:
            topView->setTransform(CGAffineTransformIdentity);
            break;
    }
}
