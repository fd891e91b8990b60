#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIDocumentInteractionController.h"
#include "platform/uikit/UIImageView.h"
#include "share/ShareViewController.h"

void ShareViewController::instagramShare(const std::shared_ptr<UIButton>&) {
    dispatch_async(dispatch_get_main_queue(), [self = shared_from_this()] { self->shareToInstagram(); });
}

void ShareViewController::shareToInstagram() {
    const auto instagram = NSURL::URLWithString("instagram://app");
    if (!UIApplication::sharedApplication()->canOpenURL(instagram->absoluteString())) {
        showAlert("Message !", "Instagram not Installed.", {"OK"}, {nullptr});
        return;
    }
    const std::string path = stringByAppendingPathComponent(NSTemporaryDirectory(), "instagram.igo");
    if (!writePicture(UIImageJPEGRepresentation(finalImage_, 1.0), path, "Instagram")) return;
    offerFile(path, "com.instagram.exlusivegram", shared_from_this(), view()->bounds());
}

void ShareViewController::whatsAppShare(const std::shared_ptr<UIButton>&) {
    const auto whatsApp = NSURL::URLWithString(
        stringByAddingPercentEncodingWithAllowedCharacters("whatsapp://app", NSCharacterSet::URLQueryAllowed));
    if (!whatsApp) return;
    if (!UIApplication::sharedApplication()->canOpenURL(whatsApp->absoluteString())) {
        showAlert("Message !", "Whatsapp isn't installed", {"OK"}, {nullptr});
        return;
    }
    const auto imageView = finalImageView();
    const UIImagePtr shown = imageView ? imageView->image() : nullptr;
    if (!shown) return;
    const std::optional<NSData> data = UIImageJPEGRepresentation(shown, 0.75);
    if (!data) return;
    const auto file = NSURL::fileURLWithPath(NSHomeDirectory())->URLByAppendingPathComponent("Documents/whatsAppTmp.wai");
    if (!writePicture(data, file->path(), "WhatsApp")) return;
    offerFile(file->path(), "net.whatsapp.image", nullptr, CGRectZero);
}

bool ShareViewController::writePicture(const std::optional<NSData>& jpeg, const std::string& path,
                                       const std::string& application) {
    // Offering the path after a failed write would hand the application whatever an earlier
    // hand-off left there, a picture the user did not choose; so nothing is offered then.
    std::shared_ptr<NSError> error;
    if (jpeg && jpeg->writeToFile(path, true, &error)) return true;
    NSLog("Could not write the picture for %s: %s", application,
          jpeg ? error->localizedDescription() : std::string("the picture has no JPEG encoding"));
    showAlert("Message !", "The picture could not be prepared.", {"OK"}, {nullptr});
    return false;
}

void ShareViewController::offerFile(const std::string& path, const std::string& typeIdentifier,
                                    const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate,
                                    CGRect anchor) {
    documentInteractionController_ = UIDocumentInteractionController::interactionControllerWithURL(NSURL::fileURLWithPath(path));
    documentInteractionController_->setDelegate(delegate);
    documentInteractionController_->setUTI(typeIdentifier);
    documentInteractionController_->presentOpenInMenuFromRect(anchor, view(), true);
}
