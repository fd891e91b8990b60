#include <charconv>

#include "platform/foundation/NSData.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MFMailComposeViewController.h"
#include "platform/messageui/MFMessageComposeViewController.h"
#include "share/ShareViewController.h"

namespace {

// A length as the mail body writes it: the shortest decimal that reads back as the same double,
// always with a fractional part, so 375 is "375.0" and 667.5 stays "667.5".
std::string lengthText(double length) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, length);
    std::string written(text, error == std::errc() ? end : text);
    if (written.find_first_of(".en") == std::string::npos) written += ".0";
    return written;
}

}  // namespace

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
    const CGSize size = finalImage()->size();
    composer->setMessageBody("<img src='data:image/png;base64," + *base64 + "' width='" + lengthText(size.width) +
                                 "' height='" + lengthText(size.height) + "'>",
                             true);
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
