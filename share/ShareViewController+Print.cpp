#include "platform/uikit/UIPrintInfo.h"
#include "platform/uikit/UIPrintInteractionController.h"
#include "share/ShareViewController.h"

void ShareViewController::printbutton(const std::shared_ptr<UIButton>&) {
    const auto controller = UIPrintInteractionController::sharedPrintController();
    controller->setDelegate(shared_from_this());
    const auto info = UIPrintInfo::printInfoWithDictionary(nullptr);
    info->setOutputType(UIPrintInfoOutputPhoto);
    info->setDuplex(UIPrintInfoDuplexLongEdge);
    controller->setPrintInfo(info);
    controller->setShowsPageRange(true);
    controller->setPrintingItem(finalImage());
    controller->presentAnimated(true, nullptr);
}
