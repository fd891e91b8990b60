#include "platform/uikit/UIViewController.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/NSLog.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIPopoverPresentationController.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/private/UIViewControllerTransition.h"
#include "platform/uikit/UIWindow.h"

namespace {

bool coversPresenter(UIModalPresentationStyle style) {
    return style == UIModalPresentationFullScreen || style == UIModalPresentationCurrentContext;
}

bool presentsOverWindow(UIModalPresentationStyle style) {
    return style == UIModalPresentationFullScreen || style == UIModalPresentationOverFullScreen ||
           style == UIModalPresentationPopover;
}

}  // namespace

UIViewController::UIViewController() : navigationItem_(std::make_shared<UINavigationItem>()) {}

UIViewController::~UIViewController() = default;

std::shared_ptr<UIView> UIViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds()));
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    if (view_ && view_ != view) view_->setViewController(nullptr);
    view_ = view;
    if (view_) view_->setViewController(UIResponder::shared_from_this());
}

void UIViewController::loadView() {
    if (storyboard_) setView(storyboard_->loadViewOfScene(sceneIdentifier_, *this));
}

void UIViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_->setTitle(std::move(title));
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(parent)) return navigation;
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentationContext() {
    auto context = shared_from_this();
    while (auto parent = context->parentViewController()) context = parent;
    return context;
}

std::shared_ptr<UIViewController> UIViewController::presenterInChain() const {
    for (auto controller = std::static_pointer_cast<const UIViewController>(UIResponder::shared_from_this());
         controller; controller = controller->parentViewController()) {
        if (controller->presented_) return std::const_pointer_cast<UIViewController>(controller);
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    const auto presenter = presenterInChain();
    return presenter ? presenter->presented_ : nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    for (auto controller = std::static_pointer_cast<const UIViewController>(UIResponder::shared_from_this());
         controller; controller = controller->parentViewController()) {
        if (auto presenting = controller->presenting_.lock()) return presenting;
    }
    return nullptr;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion) {
    if (!controller) return;
    const auto context = presentationContext();
    if (context->presented_) {
        NSLog("Attempt to present %@ on %@, which is already presenting %@", controller->description(),
              context->description(), context->presented_->description());
        return;
    }
    const auto contextView = context->view();
    const UIModalPresentationStyle style = controller->modalPresentationStyle();
    const std::shared_ptr<UIView> container =
        presentsOverWindow(style) ? std::static_pointer_cast<UIView>(contextView->window()) : contextView->superview();
    if (!container) {
        NSLog("Attempt to present %@ on %@, whose view is not in the window hierarchy", controller->description(),
              context->description());
        return;
    }

    context->presented_ = controller;
    controller->presenting_ = context;
    const auto presentedView = controller->view();
    presentedView->setFrame(presentsOverWindow(style) ? container->bounds() : contextView->frame());
    presentedView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    const bool covers = coversPresenter(style);
    if (covers) context->sendAppearance(AppearancePhase::willDisappear, animated);
    controller->sendAppearance(AppearancePhase::willAppear, animated);
    // The presented screen slides up from the bottom edge.
    const CGRect frame = presentedView->frame();
    if (animated) presentedView->setFrame(CGRectOffset(frame, 0, container->bounds().size.height));
    container->addSubview(presentedView);
    UIViewControllerRunTransition(
        animated, [&] { presentedView->setFrame(frame); },
        [context, controller, covers, animated, completion = std::move(completion)] {
            if (covers) {
                context->sendAppearance(AppearancePhase::didDisappear, animated);
                // The covered screen stays loaded where it is; hiding it spares drawing what
                // nobody can see.
                if (context->presented_ == controller) context->view()->setHidden(true);
            }
            controller->sendAppearance(AppearancePhase::didAppear, animated);
            if (completion) completion();
        });
}

std::shared_ptr<UIPopoverPresentationController> UIViewController::popoverPresentationController() {
    if (modalPresentationStyle_ != UIModalPresentationPopover) return nullptr;
    if (!popover_) popover_ = std::make_shared<UIPopoverPresentationController>();
    return popover_;
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    if (const auto presenter = presenterInChain()) {
        presenter->dismissPresentedViewController(animated, std::move(completion));
    } else if (const auto presenting = presentingViewController()) {
        presenting->dismissViewControllerAnimated(animated, std::move(completion));
    }
}

void UIViewController::dismissPresentedViewController(bool animated, std::function<void()> completion) {
    const auto controller = presented_;
    if (controller->beingDismissed_) return;
    controller->beingDismissed_ = true;
    if (controller->presented_) controller->dismissPresentedViewController(false, {});

    const auto context = shared_from_this();
    const bool covers = coversPresenter(controller->modalPresentationStyle());
    controller->sendAppearance(AppearancePhase::willDisappear, animated);
    if (covers) {
        view()->setHidden(false);
        sendAppearance(AppearancePhase::willAppear, animated);
    }
    // The dismissed screen slides down out of sight.
    const auto dismissedView = controller->view();
    UIViewControllerRunTransition(
        animated,
        [&] {
            if (const auto container = dismissedView->superview()) {
                dismissedView->setFrame(CGRectOffset(dismissedView->frame(), 0, container->bounds().size.height));
            }
        },
        [context, controller, covers, animated, completion = std::move(completion)] {
            controller->view()->removeFromSuperview();
            context->presented_.reset();
            controller->presenting_.reset();
            controller->beingDismissed_ = false;
            controller->sendAppearance(AppearancePhase::didDisappear, animated);
            if (covers) context->sendAppearance(AppearancePhase::didAppear, animated);
            if (completion) completion();
        });
}

void UIViewController::performSegueWithIdentifier(const std::string& identifier,
                                                  const std::shared_ptr<UIResponder>& sender) {
    const auto segue =
        storyboard_ ? storyboard_->segueWithIdentifier(sceneIdentifier_, identifier, shared_from_this()) : nullptr;
    if (!segue) {
        NSLog("%@ has no segue with identifier '%@'", description(), identifier);
        return;
    }
    prepareForSegue(segue, sender);
    segue->perform();
}

void UIViewController::prepareForSegue(const std::shared_ptr<UIStoryboardSegue>&, const std::shared_ptr<UIResponder>&) {}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
    if (view_) {
        if (auto superview = view_->superview()) return superview;
    }
    if (auto parent = parentViewController()) return parent;
    return presentingViewController();
}

void UIViewController::sendAppearance(AppearancePhase phase, bool animated) {
    switch (phase) {
        case AppearancePhase::willAppear:
            if (isAppearing()) return;
            view();
            appearance_ = Appearance::appearing;
            viewWillAppear(animated);
            break;
        case AppearancePhase::didAppear:
            if (appearance_ != Appearance::appearing) return;
            appearance_ = Appearance::appeared;
            viewDidAppear(animated);
            // The analytics client counts the screens people see on its own, as the platform's
            // does: each storyboard screen under its identifier, containers not at all.
            if (!sceneIdentifier_.empty() && !childViewControllerForAppearance()) {
                AnalyticsClient::logScreenView(sceneIdentifier_);
            }
            break;
        case AppearancePhase::willDisappear:
            if (!isAppearing()) return;
            appearance_ = Appearance::disappearing;
            viewWillDisappear(animated);
            break;
        case AppearancePhase::didDisappear:
            if (appearance_ != Appearance::disappearing) return;
            appearance_ = Appearance::disappeared;
            viewDidDisappear(animated);
            break;
    }
    if (const auto child = childViewControllerForAppearance()) child->sendAppearance(phase, animated);
}

std::string UIViewController::description() const {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + name + ": " + address + ">";
}
