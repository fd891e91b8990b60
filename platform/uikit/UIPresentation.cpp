#include "platform/uikit/UIPresentation.h"

#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIPopoverPresentationController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

std::shared_ptr<UIViewController> viewControllerShowingView(const std::shared_ptr<UIView>& view) {
    for (auto current = view; current; current = current->superview()) {
        if (auto controller = std::dynamic_pointer_cast<UIViewController>(current->viewController())) return controller;
    }
    return nullptr;
}

void presentAsSheet(const std::shared_ptr<UIViewController>& sheet, const std::shared_ptr<UIView>& sourceView,
                    std::optional<CGRect> sourceRect) {
    if (DeviceProfile::current().idiom != UIUserInterfaceIdiomPad) {
        sheet->setModalPresentationStyle(UIModalPresentationOverFullScreen);
        return;
    }
    sheet->setModalPresentationStyle(UIModalPresentationPopover);
    const auto popover = sheet->popoverPresentationController();
    popover->setSourceView(sourceView);
    if (sourceRect) popover->setSourceRect(*sourceRect);
}
