#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/foundation/NSData.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MFMailComposeViewController.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/uikit/PrintOptionsViewController.h"
#include "platform/uikit/UIActivityViewController.h"
#include "platform/uikit/UIPrintInteractionController.h"
#include "platform/uikit/UITextView.h"
#include "tests/share/ShareScreenHarness.h"
#include "tests/support/RecordingDesktopServices.h"
#include "tests/support/RecordingMailProgram.h"

// Print and Mail in the share screen's share sheet, the mail going to a recording program that
// the settings name.

namespace {

using Completion = std::pair<std::string, bool>;

class ShareSheetPrintMail : public ShareScreenHarness {
protected:
    explicit ShareSheetPrintMail(RecordingMailProgram::Behaviour behaviour = {})
        : program(folder.path() / "transport", behaviour) {
        useTransport(program.path());
    }

    static void useTransport(const std::filesystem::path& path) {
        NSUserDefaults::standardUserDefaults()->setObject(path.string(), "MailTransport");
    }

    std::shared_ptr<UIActivityViewController> openSheet(const std::shared_ptr<ShareViewController>& share) {
        share->moreButton(nullptr);
        settle();
        auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(share->presentedViewController());
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            sheet->setCompletionWithItemsHandler(
                [this](const std::string& type, bool completed) { completions.emplace_back(type, completed); });
        }
        return sheet;
    }
    static std::vector<std::string> titles(const std::shared_ptr<UIActivityViewController>& sheet) {
        std::vector<std::string> shown;
        for (const auto& action : sheet->actions()) shown.push_back(action->title().value_or(""));
        return shown;
    }
    void choose(const std::shared_ptr<UIActivityViewController>& sheet, const std::string& title) {
        const auto button = buttonTitled(sheet->view(), title);
        ASSERT_NE(button, nullptr) << title;
        tap(button);
        settle();
    }
    // Taps an action of the alert or action sheet that the screen shows.
    void tapAlertAction(const std::shared_ptr<UIViewController>& screen, const std::string& title) {
        const auto alert = shownAlert(screen);
        ASSERT_NE(alert, nullptr);
        const auto button = buttonTitled(alert->view(), title);
        ASSERT_NE(button, nullptr) << title;
        tap(button);
        settle();
    }
    static std::shared_ptr<MFMailComposeViewController> shownComposer(const std::shared_ptr<UIViewController>& screen) {
        return std::dynamic_pointer_cast<MFMailComposeViewController>(screen->presentedViewController());
    }
    static void typeAddress(const std::shared_ptr<MFMailComposeViewController>& composer) {
        composer->toField()->becomeFirstResponder();
        composer->toField()->insertText("friend@example.org");
    }

    const RecordingMailProgram program;
    std::vector<Completion> completions;
};

TEST_F(ShareSheetPrintMail, PrintIsOfferedForAPictureAndMailOnlyWhileMailCanBeSent) {
    struct Case {
        const char* name;
        UIImagePtr picture;
        bool transport;
        bool print;
        bool mail;
    };
    const Case cases[] = {{"a picture with a mail program", quarteredPicture(CGSizeMake(40, 60)), true, true, true},
                          {"a picture without one", quarteredPicture(CGSizeMake(40, 60)), false, true, false},
                          {"the empty picture", std::make_shared<UIImage>(), true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useTransport(c.transport ? program.path() : folder.path() / "missing");
        const auto share = presentShareScreen(c.picture);
        const auto sheet = openSheet(share);
        ASSERT_NE(sheet, nullptr);
        const auto shown = titles(sheet);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Print"), c.print ? 1 : 0);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Mail"), c.mail ? 1 : 0);
        EXPECT_EQ(shown.back(), "Cancel");
        editor->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ShareSheetPrintMail, PrintShowsThePrintOptionsForThePictureAndCompletesOnlyWhenSaved) {
    // A desktop without printers, so the options offer "Save as PDF" alone.
    ScopedRecordingDesktop desktop;
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    const auto controller = UIPrintInteractionController::sharedPrintController();

    choose(openSheet(share), "Print");
    const auto options = controller->printOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(share->presentedViewController(), options) << "over the screen that showed the sheet";
    EXPECT_EQ(controller->printingItem(), picture);
    tap(options->cancelButton());
    settle();
    EXPECT_EQ(controller->printOptions(), nullptr);

    choose(openSheet(share), "Print");
    const auto saving = controller->printOptions();
    ASSERT_NE(saving, nullptr);
    EXPECT_EQ(saving->chosenPrinter(), "") << "Save as PDF";
    tap(saving->printButton());
    settle();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "container" / "Documents" / "Print 1.pdf"));
    EXPECT_EQ(share->presentedViewController(), nullptr);
    EXPECT_EQ(completions, (std::vector<Completion>{{UIActivityTypePrint, false}, {UIActivityTypePrint, true}}));
}

TEST_F(ShareSheetPrintMail, MailSendsThePictureInlineAsAPNGThroughTheConfiguredProgram) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    choose(openSheet(share), "Mail");
    const auto composer = shownComposer(share);
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->isHTML());
    typeAddress(composer);
    tap(composer->sendButton());
    settle();

    EXPECT_EQ(share->presentedViewController(), nullptr);
    EXPECT_EQ(completions, (std::vector<Completion>{{UIActivityTypeMail, true}}));
    ASSERT_EQ(program.messages().size(), 1u);
    const ParsedMail mail = ParsedMail::parse(program.messages()[0]);
    EXPECT_EQ(mail.headers.at("To"), "friend@example.org");
    EXPECT_EQ(mail.headers.at("Content-Type"), "text/html; charset=utf-8");
    ASSERT_TRUE(mail.decodedBody.has_value());
    const std::string inlinePNG = "data:image/png;base64," + UIImagePNGRepresentation(picture)->base64EncodedString();
    EXPECT_NE(mail.decodedBody->find(inlinePNG), std::string::npos) << *mail.decodedBody;

    choose(openSheet(share), "Mail");
    ASSERT_NE(shownComposer(share), nullptr);
    EXPECT_NE(shownComposer(share), composer) << "a new composer each time";
}

TEST_F(ShareSheetPrintMail, MailCompletesWhenSavedAsADraftButNotWhenCancelled) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    for (const char* choice : {"Delete Draft", "Save Draft"}) {
        choose(openSheet(share), "Mail");
        const auto composer = shownComposer(share);
        ASSERT_NE(composer, nullptr);
        tap(composer->cancelButton());
        settle();
        tapAlertAction(composer, choice);
        EXPECT_EQ(share->presentedViewController(), nullptr) << choice;
    }
    EXPECT_EQ(completions, (std::vector<Completion>{{UIActivityTypeMail, false}, {UIActivityTypeMail, true}}));
}

class ShareSheetFailingMail : public ShareSheetPrintMail {
protected:
    ShareSheetFailingMail() : ShareSheetPrintMail({75, "mail queue is full", 0}) {}
};

TEST_F(ShareSheetFailingMail, AFailedSendIsNotCompleted) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    choose(openSheet(share), "Mail");
    const auto composer = shownComposer(share);
    ASSERT_NE(composer, nullptr);
    typeAddress(composer);
    tap(composer->sendButton());
    settle();
    tapAlertAction(composer, "OK");
    EXPECT_EQ(share->presentedViewController(), nullptr);
    EXPECT_EQ(completions, (std::vector<Completion>{{UIActivityTypeMail, false}}));
}

}  // namespace
