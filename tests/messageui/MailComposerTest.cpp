#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MFMailComposeViewController.h"
#include "platform/messageui/private/MailBodyView.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextView.h"
#include "tests/support/QuarteredPicture.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/TempDirectory.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

struct RecordingDelegate : MFMailComposeViewControllerDelegate {
    void mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller, MFMailComposeResult result,
                               const std::shared_ptr<NSError>& error) override {
        results.push_back(result);
        errors.push_back(error);
        controller->dismissViewControllerAnimated(true);
    }
    std::vector<MFMailComposeResult> results;
    std::vector<std::shared_ptr<NSError>> errors;
};

// A composer presented over a screen of a window on the virtual clock, in a container of the
// test's own whose settings name a recording mail program.
class MailComposerTest : public ::testing::Test, protected ViewControllerHarness {
protected:
    MailComposerTest() {
        NSSetHomeDirectory((folder.path() / "container").string());
        show(std::make_shared<UIViewController>());
    }
    ~MailComposerTest() override { NSSetHomeDirectory(""); }

    std::shared_ptr<MFMailComposeViewController> present(const RecordingMailProgram& program) {
        NSUserDefaults::standardUserDefaults()->setObject(program.path().string(), "MailTransport");
        auto composer = std::make_shared<MFMailComposeViewController>();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients({""});
        composer->setMessageBody(body, true);
        window->rootViewController()->presentViewController(composer, true);
        settle();
        return composer;
    }

    void type(const std::shared_ptr<UITextView>& field, const std::string& text) {
        field->becomeFirstResponder();
        field->insertText(text);
    }
    void tapView(const std::shared_ptr<UIView>& view) {
        const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        settle();
    }
    // Taps the action of the alert or action sheet the composer shows.
    void tapAlertAction(const std::shared_ptr<UIViewController>& composer, const std::string& title) {
        const auto alert = std::dynamic_pointer_cast<UIAlertController>(composer->presentedViewController());
        ASSERT_NE(alert, nullptr);
        for (const auto& button : alert->actionButtons()) {
            if (button->titleForState(UIControlStateNormal) == title) return tapView(button);
        }
        FAIL() << "no action " << title;
    }

    TempDirectory folder;
    const std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    const UIImagePtr picture = quarteredPicture(CGSizeMake(40, 30));
    const std::string body = "<img src='data:image/png;base64," + UIImagePNGRepresentation(picture)->base64EncodedString() +
                             "' width='40.0' height='30.0'>";
};

TEST_F(MailComposerTest, SendPipesTheMessageWithTheTypedAddressAndReportsSentOnce) {
    const RecordingMailProgram program(folder.path() / "transport");
    const auto composer = present(program);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{""});
    EXPECT_FALSE(composer->sendButton()->isEnabled()) << "no address yet";
    type(composer->toField(), "friend");
    EXPECT_FALSE(composer->sendButton()->isEnabled()) << "an address needs an @";
    type(composer->toField(), "@example.org");
    type(composer->toField(), "\nBcc: everyone@example.org");
    EXPECT_EQ(composer->toField()->text(), "friend@example.org") << "a line break is not typed into the field";
    ASSERT_TRUE(composer->sendButton()->isEnabled());

    composer->sendButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(delegate->results.empty()) << "the result comes later, on the main queue";
    settle();

    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult>{MFMailComposeResultSent});
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    ASSERT_EQ(program.messages().size(), 1u);
    const ParsedMail mail = ParsedMail::parse(program.messages()[0]);
    EXPECT_EQ(mail.headers.at("To"), "friend@example.org");
    EXPECT_EQ(mail.headers.at("Subject"), "");
    EXPECT_EQ(mail.headers.at("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(mail.decodedBody, body);
}

TEST_F(MailComposerTest, AFailingTransportIsShownInTheComposerThenReportedAsFailed) {
    const RecordingMailProgram program(folder.path() / "transport", {75, "mail queue is full", 0});
    const auto composer = present(program);
    type(composer->toField(), "friend@example.org");
    tapView(composer->sendButton());

    const auto alert = std::dynamic_pointer_cast<UIAlertController>(composer->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Cannot Send Mail");
    EXPECT_EQ(alert->message(), "mail queue is full");
    EXPECT_TRUE(delegate->results.empty());
    tapAlertAction(composer, "OK");
    settle();
    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult>{MFMailComposeResultFailed});
    ASSERT_NE(delegate->errors[0], nullptr);
    EXPECT_EQ(delegate->errors[0]->localizedDescription(), "mail queue is full");
}

TEST_F(MailComposerTest, AFloodOfFailureTextGivesAnAlertThatFitsTheScreenWhileTheLogKeepsAllOfIt) {
    std::string text;
    for (int line = 1; line <= 120; ++line) {
        text += "550 5.1.1 Zeile " + std::to_string(line) + ": Empfänger unbekannt, Zustellung abgebrochen ✉\n";
    }
    const RecordingMailProgram program(folder.path() / "transport", {75, text, 0});
    const auto composer = present(program);
    type(composer->toField(), "friend@example.org");
    NSLogCapture log;
    tapView(composer->sendButton());

    const auto alert = std::dynamic_pointer_cast<UIAlertController>(composer->presentedViewController());
    ASSERT_NE(alert, nullptr);
    const std::string shown = alert->message().value_or("");
    EXPECT_EQ(shown.rfind("550 5.1.1 Zeile 118: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("Zeile 120: Empfänger unbekannt, Zustellung abgebrochen ✉"), std::string::npos) << shown;
    ASSERT_EQ(alert->actionButtons().size(), 1u);
    const auto ok = alert->actionButtons()[0];
    const CGRect okFrame = ok->convertRectToView(ok->bounds(), nullptr);
    EXPECT_EQ(CGRectIntersection(okFrame, window->bounds()), okFrame) << "OK lies on the screen";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Zeile 1: Empfänger"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Zeile 120: Empfänger"), std::string::npos);
    tapAlertAction(composer, "OK");
    settle();
    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult>{MFMailComposeResultFailed});
}

TEST_F(MailComposerTest, CancelDeletesOrSavesTheDraftAsAParseableMailFile) {
    const RecordingMailProgram program(folder.path() / "transport");
    const auto deleting = present(program);
    tapView(deleting->cancelButton());
    tapAlertAction(deleting, "Delete Draft");
    settle();
    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult>{MFMailComposeResultCancelled});

    const auto saving = present(program);
    type(saving->toField(), "friend@example.org");
    type(saving->subjectField(), "Holiday");
    tapView(saving->cancelButton());
    tapAlertAction(saving, "Save Draft");
    settle();
    EXPECT_EQ(delegate->results, (std::vector<MFMailComposeResult>{MFMailComposeResultCancelled, MFMailComposeResultSaved}));
    EXPECT_TRUE(program.messages().empty()) << "nothing was sent";
    const auto draft = folder.path() / "container" / "Documents" / "Drafts" / "Draft 1.eml";
    ASSERT_TRUE(std::filesystem::exists(draft));
    std::ifstream file(draft, std::ios::binary);
    const ParsedMail mail = ParsedMail::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    EXPECT_EQ(mail.headers.at("To"), "friend@example.org");
    EXPECT_EQ(mail.headers.at("Subject"), "Holiday");
    EXPECT_EQ(mail.decodedBody, body);
}

TEST_F(MailComposerTest, TheBodyShowsItsInlinePictureAndNoMailProgramMeansNoMail) {
    const RecordingMailProgram program(folder.path() / "transport");
    const auto composer = present(program);
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
    const auto shown = composer->bodyView()->pictureViews();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->frame().size.width, 40);
    EXPECT_EQ(shown[0]->frame().size.height, 30);
    EXPECT_EQ(shown[0]->image()->CGImage()->width(), picture->CGImage()->width());

    NSUserDefaults::standardUserDefaults()->setObject((folder.path() / "missing").string(), "MailTransport");
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
}

}  // namespace
