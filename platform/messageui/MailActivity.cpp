#include "platform/messageui/private/MailActivity.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/NSData.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MFMailComposeViewController.h"
#include "platform/messageui/MailBody.h"

namespace {

// The composer that the share sheet opens hears its own one result, so the result lives exactly as
// long as the composer: a composer taken away without a result leaves nothing behind.
class ActivityMailComposer : public MFMailComposeViewController, public MFMailComposeViewControllerDelegate {
public:
    explicit ActivityMailComposer(std::function<void(bool)> done) : done_(std::move(done)) {}

    void mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                               MFMailComposeResult result, const std::shared_ptr<NSError>&) override {
        const bool completed = result == MFMailComposeResultSent || result == MFMailComposeResultSaved;
        controller->dismissViewControllerAnimated(true, [done = std::exchange(done_, nullptr), completed] {
            if (done) done(completed);
        });
    }

private:
    std::function<void(bool)> done_;
};

// The pictures, one after the other, as the body shows them; nothing when none has a PNG encoding.
std::optional<std::string> inlinePicturesBody(const std::vector<UIImagePtr>& images) {
    std::string body;
    for (const auto& image : images) {
        if (const std::optional<NSData> png = UIImagePNGRepresentation(image)) {
            body += MailBody::inlinePNGElement(png->base64EncodedString(), image->size());
        }
    }
    if (body.empty()) return std::nullopt;
    return body;
}

}  // namespace

std::vector<UIActivity> mailActivities(const std::vector<UIImagePtr>& images) {
    // A picture with a bitmap has a PNG encoding; encoding them all each time the sheet opens would
    // only slow it down.
    const bool anyBitmap = std::any_of(images.begin(), images.end(), [](const UIImagePtr& image) {
        return image && image->CGImage();
    });
    if (!anyBitmap || !MFMailComposeViewController::canSendMail()) return {};
    return {{UIActivityTypeMail, "Mail",
             [](const std::vector<UIImagePtr>& shared, const std::shared_ptr<UIViewController>& presenter,
                std::function<void(bool)> done) {
                 const std::optional<std::string> body = inlinePicturesBody(shared);
                 if (!body || !presenter) {
                     done(false);
                     return;
                 }
                 const auto composer = std::make_shared<ActivityMailComposer>(std::move(done));
                 composer->setMailComposeDelegate(composer);
                 composer->setMessageBody(*body, true);
                 presenter->presentViewController(composer, true);
             }}};
}
