#include "platform/uikit/UIActivityViewController.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/services/DesktopServices.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/TemporaryPictureFiles.h"

namespace {

// Sources of one group keep the order they registered in.
std::multimap<UIActivityGroup, UIActivitySource>& sources() {
    static std::multimap<UIActivityGroup, UIActivitySource> registered;
    return registered;
}

UIActivity saveImageActivity() {
    return {UIActivityTypeSaveToCameraRoll, "Save Image",
            [](const std::vector<UIImagePtr>& images, const std::shared_ptr<UIViewController>&,
               std::function<void(bool)> done) {
                // Done once every picture has been saved, and only if every save succeeded.
                const auto remaining = std::make_shared<size_t>(images.size());
                const auto allSaved = std::make_shared<bool>(true);
                for (const auto& image : images) {
                    UIImageWriteToSavedPhotosAlbum(
                        image,
                        [remaining, allSaved, done](const UIImagePtr&, const std::shared_ptr<NSError>& error, void*) {
                            if (error) *allSaved = false;
                            if (--*remaining == 0) done(*allSaved);
                        },
                        nullptr);
                }
            }};
}

UIActivity openInActivity(const DesktopApplication& application) {
    return {UIActivityTypeOpenInPrefix + application.identifier, "Open in " + application.name,
            [application](const std::vector<UIImagePtr>& images, const std::shared_ptr<UIViewController>&,
                          std::function<void(bool)> done) {
                const auto paths = writeTemporaryPNGFiles(images, application.name);
                if (!paths) {
                    done(false);
                    return;
                }
                DesktopServices::shared()->launchApplicationWithFiles(
                    application, *paths,
                    [done = std::move(done)](const LaunchResult& result) { done(result.launched); });
            }};
}

std::vector<UIActivity> openInActivities() {
    std::vector<UIActivity> activities;
    for (const auto& application : DesktopServices::shared()->applicationsForContentType("image/png")) {
        activities.push_back(openInActivity(application));
    }
    return activities;
}

}  // namespace

void UIActivityRegisterSource(UIActivityGroup group, UIActivitySource source) {
    sources().emplace(group, std::move(source));
}

std::vector<UIActivitySource> UIActivityRegisteredSources() {
    std::vector<UIActivitySource> ordered;
    for (const auto& [group, source] : sources()) ordered.push_back(source);
    return ordered;
}

UIActivityViewController::UIActivityViewController(std::vector<UIImagePtr> activityItems)
    : UIAlertController(std::nullopt, std::nullopt, UIAlertControllerStyleActionSheet), items_(std::move(activityItems)) {
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    // The tablet shows the sheet as a popover, so the presenter can set where it points.
    if (DeviceProfile::current().idiom == UIUserInterfaceIdiomPad) setModalPresentationStyle(UIModalPresentationPopover);
}

std::vector<UIActivity> UIActivityViewController::offeredActivities() const {
    std::vector<UIActivity> activities{saveImageActivity()};
    for (const auto& source : UIActivityRegisteredSources()) {
        for (auto& activity : source(items_)) activities.push_back(std::move(activity));
    }
    for (auto& activity : openInActivities()) activities.push_back(std::move(activity));
    std::erase_if(activities, [this](const UIActivity& activity) {
        return std::find(excludedActivityTypes_.begin(), excludedActivityTypes_.end(), activity.activityType) !=
               excludedActivityTypes_.end();
    });
    return activities;
}

void UIActivityViewController::loadView() {
    const std::weak_ptr<UIActivityViewController> weakSelf =
        std::static_pointer_cast<UIActivityViewController>(shared_from_this());
    for (const UIActivity& activity : offeredActivities()) {
        addAction(UIAlertAction::actionWithTitle(
            activity.title, UIAlertActionStyleDefault, [weakSelf, activity](const std::shared_ptr<UIAlertAction>&) {
                const auto self = weakSelf.lock();
                if (!self) return;
                const CompletionWithItemsHandler completion = self->completion_;
                const std::string type = activity.activityType;
                activity.perform(self->items_, self->presenterAfterDismissal_.lock(), [completion, type](bool completed) {
                    if (completion) completion(type, completed);
                });
            }));
    }
    addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel, [weakSelf](const std::shared_ptr<UIAlertAction>&) {
        const auto self = weakSelf.lock();
        if (self && self->completion_) self->completion_("", false);
    }));
    UIAlertController::loadView();
}

void UIActivityViewController::viewWillAppear(bool animated) {
    UIAlertController::viewWillAppear(animated);
    presenterAfterDismissal_ = presentingViewController();
}
