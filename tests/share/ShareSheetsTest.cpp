/*
 * Checks what the share screen's Facebook, Twitter and "more" buttons present, and what reaches
 * the desktop once a sheet is used. Each ShareSheets test builds a PrivateDesktop whose recorder
 * applications are the default handlers for the fb and twitter schemes. It then runs the matching
 * ShareSheetsOnDesktop test in a child, and that fixture skips itself anywhere else. The child
 * drives the sheets with tap and settle. It then reads back what each recorder was started with
 * through argumentsReceived or received.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/NSData.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/social/SLComposeViewController.h"
#include "platform/uikit/UIActivityViewController.h"
#include "platform/uikit/UITextField.h"
#include "tests/share/ShareScreenHarness.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/ScopedEnvironment.h"

// The compose sheets and the share sheet against GIO with a desktop of the test's own; as in the
// hand-off tests, each ShareSheets test runs its ShareSheetsOnDesktop counterpart in a child.

namespace {

// Each '%' with two more characters after it becomes the byte those two hex digits name, and a '%'
// nearer the end is copied as it is; "Sun%20%26" gives "Sun &".
std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(index + 1, 2), nullptr, 16));
            index += 2;
        } else {
            decoded += text[index];
        }
    }
    return decoded;
}

// The value of a query parameter of a URL, still encoded.
std::string parameter(const std::string& url, const std::string& name) {
    // The first place "name=" appears anywhere in the URL is taken as the parameter.
    const size_t start = url.find(name + "=");
    if (start == std::string::npos) return {};
    const size_t valueStart = start + name.size() + 1;
    return url.substr(valueStart, url.find('&', valueStart) - valueStart);
}

// The fb and twitter recorders are made the defaults for their schemes. The viewer only declares
// image/png and is never made a default, yet it still shows up as an "Open in Picture Viewer"
// entry of the share sheet.
PrivateDesktop socialDesktop() {
    PrivateDesktop desktop;
    desktop.addRecorder("fb-recorder", "Facebook Recorder", {"x-scheme-handler/fb"}, true);
    desktop.setDefault("x-scheme-handler/fb", "fb-recorder");
    desktop.addRecorder("twitter-recorder", "Twitter Recorder", {"x-scheme-handler/twitter"}, true);
    desktop.setDefault("x-scheme-handler/twitter", "twitter-recorder");
    desktop.addRecorder("viewer", "Picture Viewer", {"image/png"});
    return desktop;
}

// Runs only in a child started by runChild; in the parent process every test of this fixture is
// skipped.
class ShareSheetsOnDesktop : public ShareScreenHarness {
protected:
    void SetUp() override {
        desktop = PrivateDesktop::attached();
        // No attached desktop means the test is not running inside a ShareSheets parent, so there
        // is nothing to post to.
        if (!desktop) GTEST_SKIP() << "runs inside a ShareSheets test, on its private desktop";
    }

    // Set by SetUp; the test bodies read what the recorders received through it.
    std::optional<PrivateDesktop> desktop;
};

TEST(ShareSheets, PostHandsTheTypedTextAndAPNGOfThePictureToTheServicesHandler) {
    // The Post case below runs in a child and its result is checked here.
    expectChildPassed(socialDesktop().runChild("ShareSheetsOnDesktop.Post"));
}

TEST_F(ShareSheetsOnDesktop, Post) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    // Passing nullptr as the sender opens the Facebook sheet; settle lets the presentation finish
    // before presentedViewController is read.
    share->fbShare(nullptr);
    settle();
    const auto sheet = std::dynamic_pointer_cast<SLComposeViewController>(share->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->serviceType(), SLServiceTypeFacebook);
    // Facebook is shown in the current context, while Cancel checks that Twitter stays
    // OverFullScreen.
    EXPECT_EQ(sheet->modalPresentationStyle(), UIModalPresentationCurrentContext);
    ASSERT_EQ(sheet->images().size(), 1u);
    EXPECT_EQ(sheet->images()[0], picture);

    bool finished = false;
    SLComposeViewControllerResult result = SLComposeViewControllerResultCancelled;
    // The handler captures locals by reference; the sheet calls it while the test is still
    // running, so they are still alive.
    sheet->setCompletionHandler([&](SLComposeViewControllerResult r) {
        finished = true;
        result = r;
    });
    tap(sheet->textField());
    // '&', '=' and '%' are all characters that must be percent-encoded. If they were not,
    // parameter would cut the text at '&' and percentDecoded would misread the '%'.
    sheet->textField()->insertText("Sun & sea = 100%");
    tap(sheet->postButton());
    settle();
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, SLComposeViewControllerResultDone);
    EXPECT_EQ(share->presentedViewController(), nullptr);

    // The recorder must have been started with exactly one argument, the fb URL.
    const auto arguments = desktop->argumentsReceived("fb-recorder");
    ASSERT_TRUE(arguments.has_value());
    ASSERT_EQ(arguments->size(), 1u);
    const std::string& url = arguments->front();
    EXPECT_EQ(url.rfind("fb://post?", 0), 0u) << url;
    EXPECT_EQ(percentDecoded(parameter(url, "text")), "Sun & sea = 100%") << url;
    const std::string imageURL = percentDecoded(parameter(url, "image"));
    ASSERT_EQ(imageURL.rfind("file://", 0), 0u) << url;
    // The file handed over must hold the same bytes as the picture's own PNG encoding.
    EXPECT_EQ(NSData::dataWithContentsOfFile(percentDecoded(imageURL.substr(7))), UIImagePNGRepresentation(picture));
}

TEST(ShareSheets, AHandlerThatCannotBeStartedIsShownAndThePostEndsCancelled) {
    PrivateDesktop desktop;
    // The only fb handler is a terminal application, so starting it needs a terminal emulator.
    desktop.addTerminalApplication("fb-terminal", "Facebook in a Terminal", {"x-scheme-handler/fb"});
    desktop.setDefault("x-scheme-handler/fb", "fb-terminal");
    expectChildPassed(desktop.runChild("ShareSheetsOnDesktop.PostFails"));
}

TEST_F(ShareSheetsOnDesktop, PostFails) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    share->fbShare(nullptr);
    settle();
    const auto sheet = std::dynamic_pointer_cast<SLComposeViewController>(share->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    std::vector<SLComposeViewControllerResult> results;
    sheet->setCompletionHandler([&](SLComposeViewControllerResult result) { results.push_back(result); });
    {
        // PATH names only the test's folder while Post is tapped, so no terminal can be found. The
        // scope puts PATH back before the alert is examined.
        const ScopedEnvironment noTerminal("PATH", folder.path().string());
        tap(sheet->postButton());
        settle();
    }
    const auto alert = shownAlert(sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Cannot Post to Facebook");
    EXPECT_EQ(alert->message(), "Unable to find terminal required for application");
    EXPECT_TRUE(results.empty()) << "the sheet stays until the alert is read";
    // Dismissing the alert ends the post. The completion then runs exactly once, with Cancelled,
    // and the sheet goes away.
    tapOK(alert);
    EXPECT_EQ(results, std::vector<SLComposeViewControllerResult>{SLComposeViewControllerResultCancelled});
    EXPECT_EQ(share->presentedViewController(), nullptr);
}

TEST(ShareSheets, CancelPostsNothingAndTwitterKeepsItsDefaultStyle) {
    expectChildPassed(socialDesktop().runChild("ShareSheetsOnDesktop.Cancel"));
}

// Cancelling the Twitter sheet must end it as Cancelled without starting the twitter recorder.
TEST_F(ShareSheetsOnDesktop, Cancel) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    share->twitterShare(nullptr);
    settle();
    const auto sheet = std::dynamic_pointer_cast<SLComposeViewController>(share->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->serviceType(), SLServiceTypeTwitter);
    EXPECT_EQ(sheet->modalPresentationStyle(), UIModalPresentationOverFullScreen);
    std::optional<SLComposeViewControllerResult> result;
    sheet->setCompletionHandler([&](SLComposeViewControllerResult r) { result = r; });
    tap(sheet->cancelButton());
    settle();
    EXPECT_EQ(result, SLComposeViewControllerResultCancelled);
    // A recorder that never ran leaves no received file behind.
    EXPECT_FALSE(std::filesystem::exists(desktop->received("twitter-recorder")));
}

TEST(ShareSheets, TheShareSheetListsItsEntriesInItsOwnOrderLeavesOutAirDropAndFacebookAndSavesToTheAlbum) {
    expectChildPassed(socialDesktop().runChild("ShareSheetsOnDesktop.ShareSheet"));
}

TEST_F(ShareSheetsOnDesktop, ShareSheet) {
    // MailTransport names the recording program as the way mail is sent.
    const RecordingMailProgram mailProgram(folder.path() / "transport");
    NSUserDefaults::standardUserDefaults()->setObject(mailProgram.path().string(), "MailTransport");
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    share->moreButton(nullptr);
    settle();
    const auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(share->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    // AirDrop and Facebook are excluded, in that order.
    EXPECT_EQ(sheet->excludedActivityTypes(),
              (std::vector<std::string>{UIActivityTypeAirDrop, UIActivityTypePostToFacebook}));
    EXPECT_EQ(sheet->popoverPresentationController(), nullptr) << "phones show the sheet from the bottom";
    std::vector<std::string> titles;
    // Actions without a title count as "", so a missing title shows up as a mismatch instead of
    // being dropped.
    for (const auto& action : sheet->actions()) titles.push_back(action->title().value_or(""));
    // The order is fixed: saving and printing first, then Mail, Twitter, the viewer that claims
    // image/png, and Cancel last.
    EXPECT_EQ(titles, (std::vector<std::string>{"Save Image", "Print", "Mail", "Post to Twitter", "Open in Picture Viewer",
                                                "Cancel"}));

    tap(buttonTitled(sheet->view(), "Save Image"));
    settle();
    const auto saved = albumFiles();
    ASSERT_EQ(saved.size(), 1u);
    // The file is read back at the picture's scale, so that its PNG encoding can equal the
    // original's.
    const auto savedPicture = UIImageWithContentsOfFile(saved[0].string(), picture->scale());
    ASSERT_NE(savedPicture, nullptr);
    EXPECT_EQ(UIImagePNGRepresentation(savedPicture), UIImagePNGRepresentation(picture));

    // The first sheet was dismissed by Save Image, so a second sheet is presented for the viewer
    // entry.
    share->moreButton(nullptr);
    settle();
    const auto again = std::dynamic_pointer_cast<UIActivityViewController>(share->presentedViewController());
    ASSERT_NE(again, nullptr);
    tap(buttonTitled(again->view(), "Open in Picture Viewer"));
    settle();
    const auto arguments = desktop->argumentsReceived("viewer");
    ASSERT_TRUE(arguments.has_value());
    ASSERT_EQ(arguments->size(), 1u);
    // The viewer gets a path as its only argument, and the file there holds the picture's PNG.
    EXPECT_EQ(NSData::dataWithContentsOfFile(arguments->front()), UIImagePNGRepresentation(picture));
}

}  // namespace
