#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/messageui/MFMailComposeViewControllerDelegate.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIViewController.h"

class UIButton;
class MailBodyView;
class UITextView;

// The mail composer: To and Subject as editable one-line fields, the body shown below them (an
// HTML body as its text and its inline pictures), Cancel and Send.
//
// Mail leaves through a sendmail-compatible program (SendmailTransport): canSendMail is true when
// there is one. Send needs at least one address with an "@" in To (entries separated by commas,
// empty ones dropped), builds an RFC 5322 message and hands it to the program off the main thread;
// the composer then reports sent, or says why it failed and reports failed once the user has read
// it. An address or subject holding a line break is refused before anything is sent. Cancel asks
// whether to delete the draft (cancelled) or save it as a new .eml file in Documents/Drafts/
// (saved). The delegate hears exactly one result, on the main queue, and dismisses the composer.
class MFMailComposeViewController : public UIViewController, public UITextViewDelegate {
public:
    static constexpr const char* draftsFolder = "Drafts";

    MFMailComposeViewController();

    static bool canSendMail();

    std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(const std::shared_ptr<MFMailComposeViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // The fields as the code set them or the user has typed them; To is split at its commas.
    std::vector<std::string> toRecipients() const;
    void setToRecipients(const std::vector<std::string>& recipients);
    std::string subject() const;
    void setSubject(const std::string& subject);
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return isHTML_; }
    void setMessageBody(std::string body, bool isHTML);

    // The composer's parts, for the host and for tests.
    std::shared_ptr<UITextView> toField() const { return toField_; }
    std::shared_ptr<UITextView> subjectField() const { return subjectField_; }
    std::shared_ptr<MailBodyView> bodyView() const { return bodyView_; }
    std::shared_ptr<UIButton> sendButton() const { return sendButton_; }
    std::shared_ptr<UIButton> cancelButton() const { return cancelButton_; }
    bool isSending() const { return sending_; }

    void loadView() override;
    // The cursor starts in To, as the user's first step is to say whom the mail is for.
    void viewDidAppear(bool animated) override;

    // One-line fields: a line break is not typed into them.
    bool shouldChangeTextInRange(const std::shared_ptr<UITextView>& textView, NSRange range,
                                 const std::string& text) override;
    void textViewDidChange(const std::shared_ptr<UITextView>& textView) override;

private:
    std::shared_ptr<MFMailComposeViewController> self();
    void showBody();
    void updateSendButton();
    bool hasAddress() const;
    void sendTapped(const std::shared_ptr<UIButton>& sender);
    void cancelTapped(const std::shared_ptr<UIButton>& sender);
    void saveDraft();
    // An alert in the composer; when resultAfter is given, that result is reported once it closes.
    void showProblem(const std::string& title, const std::string& message,
                     std::optional<MFMailComposeResult> resultAfter);
    void report(MFMailComposeResult result, std::shared_ptr<NSError> error = nullptr);

    std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> toRecipients_;
    std::string subject_;
    std::string body_;
    bool isHTML_ = false;
    bool sending_ = false;
    bool reported_ = false;

    std::shared_ptr<UITextView> toField_;
    std::shared_ptr<UITextView> subjectField_;
    std::shared_ptr<MailBodyView> bodyView_;
    std::shared_ptr<UIButton> sendButton_;
    std::shared_ptr<UIButton> cancelButton_;
};
