#include "platform/uikit/UIDocumentInteractionController.h"

#include <algorithm>

#include "platform/uikit/DocumentTypes.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIPresentation.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

std::shared_ptr<UIDocumentInteractionController> UIDocumentInteractionController::interactionControllerWithURL(
    std::shared_ptr<NSURL> url) {
    return std::shared_ptr<UIDocumentInteractionController>(new UIDocumentInteractionController(std::move(url)));
}

std::vector<DesktopApplication> UIDocumentInteractionController::applicationsForOpenInMenu() const {
    const std::optional<DocumentType> type = documentTypeForIdentifier(uti_);
    if (!type) return {};
    const std::shared_ptr<DesktopServices> desktop = DesktopServices::shared();
    std::vector<DesktopApplication> applications;
    if (!type->urlScheme.empty()) {
        if (auto handler = desktop->defaultApplicationForURLScheme(type->urlScheme)) applications.push_back(*handler);
        if (type->exclusive) return applications;
    }
    if (!type->contentType.empty()) {
        for (auto& application : desktop->applicationsForContentType(type->contentType)) {
            if (std::find(applications.begin(), applications.end(), application) == applications.end()) {
                applications.push_back(std::move(application));
            }
        }
    }
    return applications;
}

bool UIDocumentInteractionController::presentOpenInMenuFromRect(CGRect rect, const std::shared_ptr<UIView>& view,
                                                                bool animated) {
    const auto presenter = viewControllerShowingView(view);
    if (!url_ || !presenter) return false;
    const std::vector<DesktopApplication> applications = applicationsForOpenInMenu();
    if (applications.empty()) return false;

    // The menu and the launch hold the controller weakly: it lives as long as whoever asked for the
    // menu keeps it, as on the platform.
    const std::weak_ptr<UIDocumentInteractionController> weakSelf = shared_from_this();
    auto menu = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt, UIAlertControllerStyleActionSheet);
    for (const DesktopApplication& application : applications) {
        menu->addAction(UIAlertAction::actionWithTitle(
            application.name, UIAlertActionStyleDefault, [weakSelf, application](const std::shared_ptr<UIAlertAction>&) {
                if (const auto self = weakSelf.lock()) self->openIn(application);
            }));
    }
    menu->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel,
                                                   [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                       const auto self = weakSelf.lock();
                                                       const auto delegate = self ? self->delegate() : nullptr;
                                                       if (delegate) delegate->documentInteractionControllerDidDismissOpenInMenu(*self);
                                                   }));
    presentAsSheet(menu, view, rect);
    if (const auto delegate = this->delegate()) delegate->documentInteractionControllerWillPresentOpenInMenu(*this);
    presenter->presentViewController(menu, animated);
    menu_ = menu;
    presenter_ = presenter;
    return true;
}

void UIDocumentInteractionController::dismissMenuAnimated(bool animated) {
    if (const auto menu = menu_.lock()) menu->dismissViewControllerAnimated(animated);
}

void UIDocumentInteractionController::openIn(const DesktopApplication& application) {
    const auto self = shared_from_this();
    if (const auto delegate = this->delegate()) {
        delegate->documentInteractionControllerDidDismissOpenInMenu(*this);
        delegate->willBeginSendingToApplication(*this, application.identifier);
    }
    DesktopServices::shared()->launchApplicationWithFiles(
        application, {url_->path()}, [self, application](const LaunchResult& result) {
            if (!result.launched) self->showLaunchFailure(application, result.message);
            if (const auto delegate = self->delegate()) delegate->didEndSendingToApplication(*self, application.identifier);
        });
}

void UIDocumentInteractionController::showLaunchFailure(const DesktopApplication& application,
                                                        const std::string& reason) {
    const auto presenter = presenter_.lock();
    if (!presenter) return;
    const auto alert = UIAlertController::alertControllerWithTitle("Cannot Open in " + application.name, reason,
                                                                   UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    presenter->presentViewController(alert, true);
}
