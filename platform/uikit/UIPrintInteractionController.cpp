#include "platform/uikit/UIPrintInteractionController.h"

#include "platform/uikit/private/PrintActivity.h"
#include "platform/uikit/PrintOptionsViewController.h"
#include "platform/uikit/UIActivity.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

namespace {

// The share sheet offers Print. The registration sits here rather than beside the activity because
// this module is an archive: the linker keeps this file in every program that can print, while a
// file that nothing refers to would be left out and Print would silently vanish.
[[maybe_unused]] const bool printActivityRegistered =
    (UIActivityRegisterSource(UIActivityGroup::print, printActivities), true);

std::shared_ptr<UIViewController> frontMostScreen() {
    const auto window = UIApplication::sharedApplication()->keyWindow();
    auto screen = window ? window->rootViewController() : nullptr;
    while (screen && screen->presentedViewController()) screen = screen->presentedViewController();
    return screen;
}

}  // namespace

std::shared_ptr<UIPrintInteractionController> UIPrintInteractionController::sharedPrintController() {
    static const auto shared = std::make_shared<UIPrintInteractionController>();
    return shared;
}

bool UIPrintInteractionController::presentAnimated(bool animated, CompletionHandler completion) {
    if (options_ || !printingItem_ || !printingItem_->CGImage()) return false;
    const auto self = shared_from_this();
    std::shared_ptr<UIViewController> parent;
    if (const auto delegate = delegate_.lock()) parent = delegate->printInteractionControllerParentViewController(self);
    if (!parent) parent = frontMostScreen();
    if (!parent) return false;
    options_ = std::make_shared<PrintOptionsViewController>(self, printingItem_,
                                                            printInfo_ ? printInfo_ : UIPrintInfo::printInfo(),
                                                            showsPageRange_);
    completion_ = std::move(completion);
    parent->presentViewController(options_, animated);
    return true;
}

void UIPrintInteractionController::dismissAnimated(bool animated) {
    if (options_) options_->cancel(animated);
}

void UIPrintInteractionController::optionsDidFinish(bool completed) {
    options_.reset();
    const auto self = shared_from_this();
    if (completed) {
        if (const auto delegate = delegate_.lock()) delegate->printInteractionControllerDidFinishJob(self);
    }
    if (const auto completion = std::exchange(completion_, nullptr)) completion(self, completed, nullptr);
}
