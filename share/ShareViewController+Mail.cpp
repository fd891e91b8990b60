#include "platform/foundation/NSData.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MFMailComposeViewController.h"
#include "platform/messageui/MFMessageComposeViewController.h"
#include "platform/messageui/MailBody.h"
#include "share/ShareViewController.h"

std::optional<std::string> ShareViewController::convertImageToBase64(const UIImagePtr& image) const {
    const std::optional<NSData> png = UIImagePNGRepresentation(image);
    if (!png) return std::nullopt;
    return png->base64EncodedString();
}

std::shared_ptr<MFMessageComposeViewController> ShareViewController::makeMessageComposer() {
    const std::optional<NSData> png = UIImagePNGRepresentation(finalImage());
    if (!png) return nullptr;
    auto composer = std::make_shared<MFMessageComposeViewController>();
    composer->setMessageComposeDelegate(shared_from_this());
    composer->setRecipients({""});
    composer->addAttachmentData(*png, "public.data", "image.png");
    return composer;
}

void ShareViewController::imessageButton(const std::shared_ptr<UIButton>&) {
    // The desktop has no text-message service; saying so beats a button that does nothing.
    if (!MFMessageComposeViewController::canSendText()) {
        showAlert("Messages Unavailable", "This device can't send text messages.", {"OK"}, {nullptr});
        return;
    }
    if (const auto composer = makeMessageComposer()) presentViewController(composer, true);
}

void ShareViewController::emailButton(const std::shared_ptr<UIButton>&) {
    if (!MFMailComposeViewController::canSendMail()) {
        showAlert("Alert !", "Mail is not configured.", {"OK"}, {nullptr});
        return;
    }
    const std::optional<std::string> base64 = convertImageToBase64(finalImage());
    if (!base64) return;
    const auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(shared_from_this());
    composer->setToRecipients({""});
    composer->setMessageBody(MailBody::inlinePNGElement(*base64, finalImage()->size()), true);
    presentViewController(composer, true);
}

void ShareViewController::mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                                                MFMailComposeResult, const std::shared_ptr<NSError>&) {
    controller->dismissViewControllerAnimated(true);
}

void ShareViewController::messageComposeViewController(const std::shared_ptr<MFMessageComposeViewController>& controller,
                                                       MessageComposeResult result) {
    const bool finished = result == MessageComposeResultCancelled || result == MessageComposeResultSent ||
                          result == MessageComposeResultFailed;
    // Only the composer this screen shows is taken away; dismissing without one would take the
    // screen itself away.
    if (finished && controller && presentedViewController() == controller) dismissViewControllerAnimated(true);
}
