#include "platform/foundation/NSURL.h"
#include "platform/social/SLComposeViewController.h"
#include "platform/uikit/UIActivityViewController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIPopoverPresentationController.h"
#include "share/ShareViewController.h"

namespace {

bool canOpenScheme(const std::string& text) {
    const auto url = NSURL::URLWithString(text);
    return url && UIApplication::sharedApplication()->canOpenURL(url->absoluteString());
}

}  // namespace

void ShareViewController::fbShare(const std::shared_ptr<UIButton>&) {
    if (!canOpenScheme("fb://")) {
        showAlert("Message !", "Facebook not Installed.", {"OK"}, {nullptr});
        return;
    }
    const auto sheet = SLComposeViewController::composeViewControllerForServiceType(SLServiceTypeFacebook);
    if (!sheet) return;
    sheet->addImage(finalImage_);
    sheet->setModalPresentationStyle(UIModalPresentationCurrentContext);
    presentViewController(sheet, true);
}

void ShareViewController::twitterShare(const std::shared_ptr<UIButton>&) {
    if (!canOpenScheme("twitter://")) {
        showAlert("Message !", "Twitter not Installed.", {"OK"}, {nullptr});
        return;
    }
    const auto sheet = SLComposeViewController::composeViewControllerForServiceType(SLServiceTypeTwitter);
    if (!sheet) return;
    sheet->addImage(finalImage_);
    presentViewController(sheet, true);
}

void ShareViewController::moreButton(const std::shared_ptr<UIButton>&) {
    const auto sheet = std::make_shared<UIActivityViewController>(std::vector<UIImagePtr>{finalImage_});
    if (const auto popover = sheet->popoverPresentationController()) popover->setSourceView(view());
    sheet->setExcludedActivityTypes({UIActivityTypeAirDrop, UIActivityTypePostToFacebook});
    presentViewController(sheet, true);
}
