#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIActivity.h"
#include "platform/uikit/UIAlertController.h"

// The share sheet: the activities the desktop offers for the pictures, as an action sheet (a
// popover on the tablet, whose source view the presenter sets). Save Image saves each picture to
// the photo album; "Open in NAME" writes them as PNG files into the private temporary folder and
// launches that application with them; the compose sheets, printing and mail join through their
// activity sources. AirDrop and Message do not exist on the desktop.
class UIActivityViewController : public UIAlertController {
public:
    using CompletionWithItemsHandler = std::function<void(const std::string& activityType, bool completed)>;

    // Only pictures can be shared here; the application activities are not supported, so none are
    // taken.
    explicit UIActivityViewController(std::vector<UIImagePtr> activityItems);

    const std::vector<std::string>& excludedActivityTypes() const { return excludedActivityTypes_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excludedActivityTypes_ = std::move(types); }
    void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) { completion_ = std::move(handler); }

    // The activities the sheet offers now, in its order, the excluded ones left out.
    std::vector<UIActivity> offeredActivities() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::vector<UIImagePtr> items_;
    std::vector<std::string> excludedActivityTypes_;
    CompletionWithItemsHandler completion_;
    // The activities run after the sheet has gone, from the screen that presented it.
    std::weak_ptr<UIViewController> presenterAfterDismissal_;
};
