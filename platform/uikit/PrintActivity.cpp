#include "platform/uikit/private/PrintActivity.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/uikit/UIPrintInfo.h"
#include "platform/uikit/UIPrintInteractionController.h"
#include "platform/uikit/UIViewController.h"

namespace {

// Puts the print options over the screen that presented the share sheet.
class PresenterAsPrintParent : public UIPrintInteractionControllerDelegate {
public:
    explicit PresenterAsPrintParent(const std::shared_ptr<UIViewController>& presenter) : presenter_(presenter) {}

    std::shared_ptr<UIViewController> printInteractionControllerParentViewController(
        const std::shared_ptr<UIPrintInteractionController>&) override {
        return presenter_.lock();
    }

private:
    std::weak_ptr<UIViewController> presenter_;
};

UIImagePtr firstPrintable(const std::vector<UIImagePtr>& images) {
    const auto found = std::find_if(images.begin(), images.end(), [](const UIImagePtr& image) {
        return image && image->CGImage();
    });
    return found == images.end() ? nullptr : *found;
}

}  // namespace

std::vector<UIActivity> printActivities(const std::vector<UIImagePtr>& images) {
    if (!firstPrintable(images)) return {};
    return {{UIActivityTypePrint, "Print",
             [](const std::vector<UIImagePtr>& shared, const std::shared_ptr<UIViewController>& presenter,
                std::function<void(bool)> done) {
                 const auto controller = UIPrintInteractionController::sharedPrintController();
                 const UIImagePtr picture = firstPrintable(shared);
                 if (!picture || controller->printOptions()) {
                     done(false);
                     return;
                 }
                 // The controller is shared, so whatever an earlier print set up is replaced: a
                 // picture prints as a photo, on one side, and being one page needs no range.
                 const auto parent = std::make_shared<PresenterAsPrintParent>(presenter);
                 controller->setDelegate(parent);
                 const auto info = UIPrintInfo::printInfo();
                 info->setOutputType(UIPrintInfoOutputPhoto);
                 controller->setPrintInfo(info);
                 controller->setShowsPageRange(false);
                 controller->setPrintingItem(picture);
                 // The controller holds its delegate weakly; the completion, which it keeps until the
                 // options close, keeps the delegate alive that long.
                 const bool shown = controller->presentAnimated(
                     true, [parent, done](const std::shared_ptr<UIPrintInteractionController>&, bool completed,
                                          const std::shared_ptr<NSError>&) { done(completed); });
                 if (!shown) done(false);
             }}};
}
