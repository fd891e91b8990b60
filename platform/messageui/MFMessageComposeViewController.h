#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/messageui/MFMessageComposeViewControllerDelegate.h"
#include "platform/uikit/UIViewController.h"

// The text-message composer. The desktop has no text-message service, so canSendText is false and
// the composer is never shown here; it still keeps what it is given, so the code that fills it in
// works the same.
class MFMessageComposeViewController : public UIViewController {
public:
    struct Attachment {
        NSData data;
        std::string typeIdentifier;
        std::string filename;
    };

    static bool canSendText() { return false; }

    std::shared_ptr<MFMessageComposeViewControllerDelegate> messageComposeDelegate() const {
        return delegate_.lock();
    }
    void setMessageComposeDelegate(const std::shared_ptr<MFMessageComposeViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }

    // Always true: the attachment is kept as given.
    bool addAttachmentData(NSData data, std::string typeIdentifier, std::string filename);
    const std::vector<Attachment>& attachments() const { return attachments_; }

private:
    std::weak_ptr<MFMessageComposeViewControllerDelegate> delegate_;
    std::vector<std::string> recipients_;
    std::string body_;
    std::string subject_;
    std::vector<Attachment> attachments_;
};
