#include "platform/messageui/MFMailComposeViewController.h"

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/UniqueFile.h"
#include "platform/messageui/private/MailActivity.h"
#include "platform/messageui/private/MailBodyView.h"
#include "platform/services/MailMessage.h"
#include "platform/services/DesktopServices.h"
#include "platform/uikit/UIActivity.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITextView.h"

namespace {

inline constexpr const char* MFMailComposeErrorDomain = "MFMailComposeErrorDomain";
enum { MFMailComposeErrorCodeSendFailed = 1 };

// The share sheet offers Mail. The registration sits here rather than beside the activity because
// this module is an archive: the linker keeps this file in every program that can compose mail,
// while a file that nothing refers to would be left out and Mail would silently vanish.
[[maybe_unused]] const bool mailActivityRegistered =
    (UIActivityRegisterSource(UIActivityGroup::mail, mailActivities), true);

constexpr CGFloat barHeight = 64;
constexpr CGFloat rowHeight = 44;
constexpr CGFloat labelWidth = 70;
constexpr CGFloat margin = 12;
// Names "Draft 1.eml" to "Draft 9999.eml".
constexpr int mostDraftNames = 9999;

std::shared_ptr<UIButton> makeBarButton(const std::string& title, CGRect frame, bool bold) {
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setFont(bold ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17));
    return button;
}

std::shared_ptr<UIView> makeSeparator(CGFloat y, CGFloat width) {
    auto line = std::make_shared<UIView>(CGRectMake(0, y, width, 0.5));
    line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
    return line;
}

}  // namespace

MFMailComposeViewController::MFMailComposeViewController() { setTitle("New Message"); }

std::shared_ptr<MFMailComposeViewController> MFMailComposeViewController::self() {
    return std::static_pointer_cast<MFMailComposeViewController>(shared_from_this());
}

bool MFMailComposeViewController::canSendMail() { return DesktopServices::shared()->canSendMail(); }

std::vector<std::string> MFMailComposeViewController::toRecipients() const {
    if (!toField_) return toRecipients_;
    std::vector<std::string> entries;
    const std::string& text = toField_->text();
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        entries.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return entries;
}

void MFMailComposeViewController::setToRecipients(const std::vector<std::string>& recipients) {
    toRecipients_ = recipients;
    if (!toField_) return;
    std::string joined;
    for (size_t index = 0; index < recipients.size(); ++index) joined += (index ? ", " : "") + recipients[index];
    toField_->setText(joined);
    updateSendButton();
}

std::string MFMailComposeViewController::subject() const { return subjectField_ ? subjectField_->text() : subject_; }

void MFMailComposeViewController::setSubject(const std::string& subject) {
    subject_ = subject;
    if (subjectField_) subjectField_->setText(subject);
}

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    isHTML_ = isHTML;
    if (isViewLoaded()) showBody();
}

void MFMailComposeViewController::loadView() {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    const CGFloat width = screen.size.width;
    const auto flexibleWidth = UIViewAutoresizingFlexibleWidth;

    auto title = std::make_shared<UILabel>(CGRectMake(90, 20, width - 180, rowHeight));
    title->setText(this->title());
    title->setFont(UIFont::boldSystemFontOfSize(17));
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setAutoresizingMask(flexibleWidth);
    root->addSubview(title);
    cancelButton_ = makeBarButton("Cancel", CGRectMake(0, 20, 80, rowHeight), false);
    cancelButton_->addTarget(self(), &MFMailComposeViewController::cancelTapped, UIControlEventTouchUpInside);
    sendButton_ = makeBarButton("Send", CGRectMake(width - 80, 20, 80, rowHeight), true);
    sendButton_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    sendButton_->addTarget(self(), &MFMailComposeViewController::sendTapped, UIControlEventTouchUpInside);
    root->addSubview(cancelButton_);
    root->addSubview(sendButton_);
    root->addSubview(makeSeparator(barHeight, width));

    const auto addField = [&](const std::string& name, CGFloat y) {
        auto label = std::make_shared<UILabel>(CGRectMake(margin, y, labelWidth, rowHeight));
        label->setText(name);
        label->setFont(UIFont::systemFontOfSize(15));
        label->setTextColor(UIColor::colorWithWhite(0.55, 1));
        root->addSubview(label);
        auto field = std::make_shared<UITextView>(
            CGRectMake(margin + labelWidth, y + 4, width - labelWidth - 2 * margin, rowHeight - 8));
        field->setFont(UIFont::systemFontOfSize(15));
        field->setTextContainerInset({6, 0, 6, 0});
        field->setAutocorrectionType(UITextAutocorrectionTypeNo);
        field->setAutoresizingMask(flexibleWidth);
        field->setDelegate(self());
        root->addSubview(field);
        root->addSubview(makeSeparator(y + rowHeight, width));
        return field;
    };
    toField_ = addField("To:", barHeight);
    subjectField_ = addField("Subject:", barHeight + rowHeight);
    const CGFloat bodyTop = barHeight + 2 * rowHeight + 1;
    bodyView_ = std::make_shared<MailBodyView>(CGRectMake(0, bodyTop, width, screen.size.height - bodyTop));
    bodyView_->setAutoresizingMask(flexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(bodyView_);

    setToRecipients(toRecipients_);
    setSubject(subject_);
    showBody();
}

void MFMailComposeViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (toField_ && !reported_) toField_->becomeFirstResponder();
}

void MFMailComposeViewController::showBody() {
    if (bodyView_) bodyView_->showBody(body_, isHTML_);
}

bool MFMailComposeViewController::shouldChangeTextInRange(const std::shared_ptr<UITextView>& textView, NSRange,
                                                          const std::string& text) {
    if (textView != toField_ && textView != subjectField_) return true;
    return text.find_first_of("\r\n") == std::string::npos;
}

void MFMailComposeViewController::textViewDidChange(const std::shared_ptr<UITextView>&) { updateSendButton(); }

bool MFMailComposeViewController::hasAddress() const {
    for (const auto& address : MailMessage::addresses(toRecipients())) {
        if (address.find('@') != std::string::npos) return true;
    }
    return false;
}

void MFMailComposeViewController::updateSendButton() {
    if (sendButton_) sendButton_->setEnabled(hasAddress() && !sending_ && !reported_);
}

void MFMailComposeViewController::sendTapped(const std::shared_ptr<UIButton>&) {
    if (sending_ || reported_ || !hasAddress()) return;
    sending_ = true;
    updateSendButton();
    cancelButton_->setEnabled(false);
    const std::weak_ptr<MFMailComposeViewController> weakSelf = self();
    const MailRequest request{MailMessage::addresses(toRecipients()), subject(), body_, isHTML_};
    DesktopServices::shared()->sendMail(request, [weakSelf](const MailResult& result) {
        const auto composer = weakSelf.lock();
        if (!composer) return;
        composer->sending_ = false;
        composer->cancelButton_->setEnabled(true);
        composer->updateSendButton();
        if (result.sent) {
            composer->report(MFMailComposeResultSent);
        } else {
            composer->showProblem("Cannot Send Mail", result.message, MFMailComposeResultFailed);
        }
    });
}

void MFMailComposeViewController::cancelTapped(const std::shared_ptr<UIButton>&) {
    if (sending_ || reported_) return;
    const std::weak_ptr<MFMailComposeViewController> weakSelf = self();
    const auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                                   UIAlertControllerStyleActionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle("Delete Draft", UIAlertActionStyleDestructive,
                                                    [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                        if (const auto composer = weakSelf.lock()) {
                                                            composer->report(MFMailComposeResultCancelled);
                                                        }
                                                    }));
    sheet->addAction(UIAlertAction::actionWithTitle("Save Draft", UIAlertActionStyleDefault,
                                                    [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                        if (const auto composer = weakSelf.lock()) composer->saveDraft();
                                                    }));
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel, nullptr));
    presentViewController(sheet, true);
}

void MFMailComposeViewController::saveDraft() {
    const MailRequest request{MailMessage::addresses(toRecipients()), subject(), body_, isHTML_};
    std::string problem;
    const auto message = MailMessage::compose(request, MailMessage::defaultSender(), std::time(nullptr), &problem);
    if (!message) {
        showProblem("Cannot Save Draft", problem, std::nullopt);
        return;
    }
    const std::string folder =
        stringByAppendingPathComponent(stringByAppendingPathComponent(NSHomeDirectory(), "Documents"), draftsFolder);
    int code = 0;
    std::optional<std::string> saved;
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        code = errno;
    } else {
        saved = writeFileUnderUnusedName(
            NSData(message->data(), message->size()), folder,
            [](int counter) { return "Draft " + std::to_string(counter) + ".eml"; }, mostDraftNames, &code);
    }
    if (!saved) {
        showProblem("Cannot Save Draft", std::string("The draft could not be saved: ") + std::strerror(code) + ".",
                    std::nullopt);
        return;
    }
    report(MFMailComposeResultSaved);
}

void MFMailComposeViewController::showProblem(const std::string& title, const std::string& message,
                                              std::optional<MFMailComposeResult> resultAfter) {
    const std::weak_ptr<MFMailComposeViewController> weakSelf = self();
    UIAlertAction::Handler handler;
    if (resultAfter) {
        handler = [weakSelf, result = *resultAfter, message](const std::shared_ptr<UIAlertAction>&) {
            if (const auto composer = weakSelf.lock()) {
                composer->report(result, NSError::errorWithDomain(MFMailComposeErrorDomain,
                                                                  MFMailComposeErrorCodeSendFailed, message));
            }
        };
    }
    const auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, handler));
    presentViewController(alert, true);
}

void MFMailComposeViewController::report(MFMailComposeResult result, std::shared_ptr<NSError> error) {
    if (reported_) return;
    reported_ = true;
    updateSendButton();
    dispatch_async(dispatch_get_main_queue(), [composer = self(), result, error] {
        if (const auto delegate = composer->mailComposeDelegate()) {
            delegate->mailComposeController(composer, result, error);
        }
    });
}
