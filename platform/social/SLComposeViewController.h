#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/services/DesktopServices.h"
#include "platform/uikit/UIViewController.h"

class UIButton;
class UITextField;

inline const std::string SLServiceTypeFacebook = "com.apple.social.facebook";
inline const std::string SLServiceTypeTwitter = "com.apple.social.twitter";

enum SLComposeViewControllerResult {
    SLComposeViewControllerResultCancelled = 0,
    SLComposeViewControllerResultDone = 1,
};

// The compose sheet of a social network. A sheet exists for a service when the desktop has a
// handler for the service's URL scheme ("fb", "twitter"). It shows the service's name, the
// attached pictures and an editable text, with Cancel and Post. Post writes each picture as a PNG
// into the private temporary folder and hands the handler the URL
// SCHEME://post?text=...&image=file://... (percent-encoded, one image parameter per picture). The
// completion hears done or cancelled once the sheet has closed: done once the handler has started;
// a handler that cannot be started is shown in an alert, after which the sheet closes cancelled.
class SLComposeViewController : public UIViewController {
public:
    using CompletionHandler = std::function<void(SLComposeViewControllerResult result)>;

    static bool isAvailableForServiceType(const std::string& serviceType);
    // nullptr for a service the desktop has no handler for (or does not know).
    static std::shared_ptr<SLComposeViewController> composeViewControllerForServiceType(const std::string& serviceType);

    const std::string& serviceType() const { return serviceType_; }
    // The text in the sheet: the initial text until the user edits it.
    std::string text() const;
    bool setInitialText(const std::string& text);
    bool addImage(const UIImagePtr& image);
    const std::vector<UIImagePtr>& images() const { return images_; }
    void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

    // The sheet's controls (tests and automation tap them).
    std::shared_ptr<UIButton> postButton() const { return postButton_; }
    std::shared_ptr<UIButton> cancelButton() const { return cancelButton_; }
    std::shared_ptr<UITextField> textField() const { return textField_; }

    void loadView() override;

    // The URL Post hands the handler for the text and the picture files.
    static std::string postURL(const std::string& scheme, const std::string& text,
                               const std::vector<std::string>& imagePaths);

    SLComposeViewController(std::string serviceType, DesktopApplication handler, std::string scheme,
                            std::string serviceName);

private:
    void post(const std::shared_ptr<UIButton>& sender);
    void cancel(const std::shared_ptr<UIButton>& sender);
    void finish(SLComposeViewControllerResult result);

    std::string serviceType_;
    DesktopApplication handler_;
    std::string scheme_;
    std::string serviceName_;
    std::string initialText_;
    std::vector<UIImagePtr> images_;
    CompletionHandler completion_;
    std::shared_ptr<UIButton> postButton_;
    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UITextField> textField_;
    bool posting_ = false;
    bool finished_ = false;
};
