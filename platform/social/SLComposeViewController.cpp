#include "platform/social/SLComposeViewController.h"

#include <algorithm>

#include "platform/foundation/NSURL.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/TemporaryPictureFiles.h"
#include "platform/uikit/UIActivity.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITextField.h"

namespace {

struct Service {
    std::string type;
    std::string scheme;
    std::string name;
    std::string activityType;
};

const std::vector<Service>& services() {
    static const std::vector<Service> known = {
        {SLServiceTypeFacebook, "fb", "Facebook", UIActivityTypePostToFacebook},
        {SLServiceTypeTwitter, "twitter", "Twitter", UIActivityTypePostToTwitter},
    };
    return known;
}

const Service* serviceOfType(const std::string& type) {
    const auto found = std::find_if(services().begin(), services().end(), [&](const Service& s) { return s.type == type; });
    return found == services().end() ? nullptr : &*found;
}

constexpr CGFloat kCardMaximumWidth = 420;
constexpr CGFloat kHeaderHeight = 44;
constexpr CGFloat kThumbnailSide = 72;
constexpr CGFloat kMargin = 12;

std::shared_ptr<UIButton> headerButton(const std::string& title, bool bold) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithRed(0, 0.478, 1, 1), UIControlStateNormal);
    button->setFont(bold ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17));
    return button;
}

// The compose sheets join the share sheet as Post to Facebook and Post to Twitter wherever a
// sheet exists.
const bool registeredActivities = [] {
    UIActivityRegisterSource(UIActivityGroup::compose, [](const std::vector<UIImagePtr>&) {
        std::vector<UIActivity> activities;
        for (const Service& service : services()) {
            if (!SLComposeViewController::isAvailableForServiceType(service.type)) continue;
            activities.push_back({service.activityType, "Post to " + service.name,
                                  [type = service.type](const std::vector<UIImagePtr>& images,
                                                        const std::shared_ptr<UIViewController>& presenter,
                                                        std::function<void(bool)> done) {
                                      const auto sheet = SLComposeViewController::composeViewControllerForServiceType(type);
                                      if (!sheet || !presenter) {
                                          done(false);
                                          return;
                                      }
                                      for (const auto& image : images) sheet->addImage(image);
                                      sheet->setCompletionHandler([done](SLComposeViewControllerResult result) {
                                          done(result == SLComposeViewControllerResultDone);
                                      });
                                      presenter->presentViewController(sheet, true);
                                  }});
        }
        return activities;
    });
    return true;
}();

}  // namespace

SLComposeViewController::SLComposeViewController(std::string serviceType, DesktopApplication handler, std::string scheme,
                                                 std::string serviceName)
    : serviceType_(std::move(serviceType)),
      handler_(std::move(handler)),
      scheme_(std::move(scheme)),
      serviceName_(std::move(serviceName)) {
    setModalPresentationStyle(UIModalPresentationOverFullScreen);
    (void)registeredActivities;
}

bool SLComposeViewController::isAvailableForServiceType(const std::string& serviceType) {
    const Service* service = serviceOfType(serviceType);
    return service && DesktopServices::shared()->defaultApplicationForURLScheme(service->scheme).has_value();
}

std::shared_ptr<SLComposeViewController> SLComposeViewController::composeViewControllerForServiceType(
    const std::string& serviceType) {
    const Service* service = serviceOfType(serviceType);
    if (!service) return nullptr;
    auto handler = DesktopServices::shared()->defaultApplicationForURLScheme(service->scheme);
    if (!handler) return nullptr;
    return std::make_shared<SLComposeViewController>(serviceType, std::move(*handler), service->scheme, service->name);
}

std::string SLComposeViewController::text() const { return textField_ ? textField_->text() : initialText_; }

bool SLComposeViewController::setInitialText(const std::string& text) {
    if (isViewLoaded()) return false;
    initialText_ = text;
    return true;
}

bool SLComposeViewController::addImage(const UIImagePtr& image) {
    if (!image || isViewLoaded()) return false;
    images_.push_back(image);
    return true;
}

void SLComposeViewController::loadView() {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    auto dimming = std::make_shared<UIView>(screen);
    dimming->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    setView(dimming);

    const CGFloat width = std::min(screen.size.width - 2 * kMargin, kCardMaximumWidth);
    auto card = std::make_shared<UIView>(CGRectMake((screen.size.width - width) / 2, 60, width,
                                                    kHeaderHeight + 2 * kMargin + kThumbnailSide));
    card->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    card->layer()->setCornerRadius(14);
    card->setClipsToBounds(true);
    card->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    dimming->addSubview(card);

    const auto self = std::static_pointer_cast<SLComposeViewController>(shared_from_this());
    cancelButton_ = headerButton("Cancel", false);
    cancelButton_->setFrame(CGRectMake(0, 0, 88, kHeaderHeight));
    cancelButton_->addTarget(self, &SLComposeViewController::cancel, UIControlEventTouchUpInside);
    postButton_ = headerButton("Post", true);
    postButton_->setFrame(CGRectMake(width - 88, 0, 88, kHeaderHeight));
    postButton_->addTarget(self, &SLComposeViewController::post, UIControlEventTouchUpInside);
    auto title = std::make_shared<UILabel>(CGRectMake(88, 0, width - 176, kHeaderHeight));
    title->setText(serviceName_);
    title->setFont(UIFont::boldSystemFontOfSize(17));
    title->setTextAlignment(NSTextAlignmentCenter);
    auto separator = std::make_shared<UIView>(CGRectMake(0, kHeaderHeight, width, 0.5));
    separator->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));

    const bool hasPicture = !images_.empty();
    const CGFloat textWidth = width - 2 * kMargin - (hasPicture ? kThumbnailSide + kMargin : 0);
    // The text takes the whole height beside the picture: on a phone's narrow card the placeholder
    // wraps onto a second line, which a field of one line's height would cut off.
    textField_ =
        std::make_shared<UITextField>(CGRectMake(kMargin, kHeaderHeight + kMargin, textWidth, kThumbnailSide));
    textField_->setText(initialText_);
    textField_->setPlaceholder("Say something about this picture");
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{cancelButton_, title, postButton_, separator, textField_}) {
        card->addSubview(view);
    }
    if (hasPicture) {
        auto thumbnail = std::make_shared<UIImageView>(
            CGRectMake(width - kMargin - kThumbnailSide, kHeaderHeight + kMargin, kThumbnailSide, kThumbnailSide));
        thumbnail->setImage(images_.front());
        thumbnail->setContentMode(UIViewContentModeScaleAspectFit);
        card->addSubview(thumbnail);
    }
}

std::string SLComposeViewController::postURL(const std::string& scheme, const std::string& text,
                                             const std::vector<std::string>& imagePaths) {
    const auto value = [](const std::string& raw) {
        return stringByAddingPercentEncodingWithAllowedCharacters(raw, NSCharacterSet::URLQueryValueAllowed);
    };
    std::string url = scheme + "://post?text=" + value(text);
    for (const std::string& path : imagePaths) url += "&image=" + value(NSURL::fileURLWithPath(path)->absoluteString());
    return url;
}

void SLComposeViewController::post(const std::shared_ptr<UIButton>&) {
    if (finished_ || posting_) return;
    // A picture that cannot be written leaves the sheet up (the log says why), so the user can
    // cancel rather than post without it.
    const auto paths = writeTemporaryPNGFiles(images_, serviceName_);
    if (!paths) return;
    posting_ = true;
    postButton_->setEnabled(false);
    const std::weak_ptr<SLComposeViewController> weakSelf =
        std::static_pointer_cast<SLComposeViewController>(shared_from_this());
    DesktopServices::shared()->launchApplicationWithURL(
        handler_, postURL(scheme_, text(), *paths), [weakSelf](const LaunchResult& result) {
            const auto self = weakSelf.lock();
            if (!self || self->finished_) return;
            self->posting_ = false;
            if (result.launched) return self->finish(SLComposeViewControllerResultDone);
            // Nothing was posted, so the sheet ends cancelled once the user has read why.
            const auto alert = UIAlertController::alertControllerWithTitle("Cannot Post to " + self->serviceName_,
                                                                           result.message, UIAlertControllerStyleAlert);
            const auto closeCancelled = [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                const auto sheet = weakSelf.lock();
                if (sheet && !sheet->finished_) sheet->finish(SLComposeViewControllerResultCancelled);
            };
            alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, closeCancelled));
            self->presentViewController(alert, true);
        });
}

void SLComposeViewController::cancel(const std::shared_ptr<UIButton>&) {
    if (!finished_) finish(SLComposeViewControllerResultCancelled);
}

void SLComposeViewController::finish(SLComposeViewControllerResult result) {
    finished_ = true;
    if (textField_) textField_->resignFirstResponder();
    dismissViewControllerAnimated(true, [completion = completion_, result] {
        if (completion) completion(result);
    });
}
