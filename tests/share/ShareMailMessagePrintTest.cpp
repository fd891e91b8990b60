#include <gtest/gtest.h>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MFMailComposeViewController.h"
#include "platform/messageui/MFMessageComposeViewController.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/uikit/PrintOptionsViewController.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UIPrintInteractionController.h"
#include "tests/share/ShareScreenHarness.h"
#include "tests/support/RecordingMailProgram.h"

namespace {

// The share screen with a container of its own, whose settings name a recording mail program
// unless a test takes it away.
class ShareMailMessagePrint : public ShareScreenHarness {
protected:
    ShareMailMessagePrint() {
        NSSetHomeDirectory((folder.path() / "container").string());
        NSUserDefaults::standardUserDefaults()->setObject(program.path().string(), "MailTransport");
    }
    ~ShareMailMessagePrint() override { NSSetHomeDirectory(""); }

    static std::shared_ptr<MFMailComposeViewController> shownComposer(const std::shared_ptr<UIViewController>& screen) {
        return std::dynamic_pointer_cast<MFMailComposeViewController>(screen->presentedViewController());
    }
    // A picture of the given point size: one pixel per point at the scale.
    static UIImagePtr pictureOfPoints(CGSize pixels, CGFloat scale) {
        UIGraphicsBeginImageContextWithOptions(pixels, false, 1);
        UIColor::colorWithRed(0.2, 0.4, 0.6, 1)->setFill();
        CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, pixels.width, pixels.height));
        const auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return UIImage::imageWithCGImage(image->CGImage(), scale);
    }

    const RecordingMailProgram program{folder.path() / "transport"};
};

TEST_F(ShareMailMessagePrint, MailOpensAFreshComposerWithOneEmptyRecipientAndTheSevenPieceBody) {
    const auto picture = pictureOfPoints(CGSizeMake(750, 1335), 2);
    const auto share = presentShareScreen(picture);
    share->emailButton(nullptr);
    settle();

    const auto composer = shownComposer(share);
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->mailComposeDelegate(), share);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{""});
    EXPECT_EQ(composer->subject(), "");
    EXPECT_TRUE(composer->isHTML());
    const std::string base64 = UIImagePNGRepresentation(picture)->base64EncodedString();
    EXPECT_EQ(composer->messageBody(),
              "<img src='data:image/png;base64," + base64 + "' width='375.0' height='667.5'>");

    share->mailComposeController(composer, MFMailComposeResultCancelled, nullptr);
    settle();
    EXPECT_EQ(share->presentedViewController(), nullptr);
    share->emailButton(nullptr);
    settle();
    ASSERT_NE(shownComposer(share), nullptr);
    EXPECT_NE(shownComposer(share), composer) << "every tap makes a new composer";
}

TEST_F(ShareMailMessagePrint, SizesAreWrittenShortestWithAFractionalPart) {
    struct Case {
        CGSize pixels;
        CGFloat scale;
        const char* width;
        const char* height;
    };
    const Case cases[] = {{{375, 1335}, 1, "375.0", "1335.0"}, {{750, 1335}, 2, "375.0", "667.5"},
                          {{1, 2}, 3, "0.3333333333333333", "0.6666666666666666"}};
    for (const auto& [pixels, scale, width, height] : cases) {
        const auto share = presentShareScreen(pictureOfPoints(pixels, scale));
        share->emailButton(nullptr);
        settle();
        const auto composer = shownComposer(share);
        ASSERT_NE(composer, nullptr);
        const std::string& body = composer->messageBody();
        const std::string tail = std::string("' width='") + width + "' height='" + height + "'>";
        EXPECT_EQ(body.substr(body.size() - std::min(body.size(), tail.size())), tail);
        editor->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ShareMailMessagePrint, WithoutAMailProgramTheScreenSaysMailIsNotConfigured) {
    NSUserDefaults::standardUserDefaults()->setObject((folder.path() / "missing").string(), "MailTransport");
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    share->emailButton(nullptr);
    settle();
    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Alert !");
    EXPECT_EQ(alert->message(), "Mail is not configured.");
    tapOK(alert);
    EXPECT_EQ(share->presentedViewController(), nullptr);
}

TEST_F(ShareMailMessagePrint, TheEmptyPictureHasNoPNGSoMailAndMessagesPresentNothing) {
    const auto share = presentShareScreen(std::make_shared<UIImage>());
    EXPECT_FALSE(share->convertImageToBase64(share->finalImage()).has_value());
    share->emailButton(nullptr);
    settle();
    EXPECT_EQ(share->presentedViewController(), nullptr);
    EXPECT_EQ(share->makeMessageComposer(), nullptr);
}

TEST_F(ShareMailMessagePrint, TheBase64TextDecodesBackToThePicturesPNG) {
    const auto share = makeShareScreen();
    const auto picture = quarteredPicture(CGSizeMake(30, 20));
    const auto text = share->convertImageToBase64(picture);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find_first_of("\r\n"), std::string::npos);
    const auto decoded = NSData::fromBase64(*text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, *UIImagePNGRepresentation(picture));
}

TEST_F(ShareMailMessagePrint, TheMailComposerClosesOnEveryResult) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    for (const auto result : {MFMailComposeResultCancelled, MFMailComposeResultSaved, MFMailComposeResultSent,
                              MFMailComposeResultFailed}) {
        share->emailButton(nullptr);
        settle();
        const auto composer = shownComposer(share);
        ASSERT_NE(composer, nullptr);
        share->mailComposeController(composer, result, nullptr);
        settle();
        EXPECT_EQ(share->presentedViewController(), nullptr) << result;
        EXPECT_FALSE(share->view()->isHidden());
    }
}

TEST_F(ShareMailMessagePrint, MessagesAreUnavailableSoTheButtonSaysSo) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    EXPECT_FALSE(MFMessageComposeViewController::canSendText());
    share->imessageButton(nullptr);
    settle();
    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Messages Unavailable");
    EXPECT_EQ(alert->message(), "This device can't send text messages.");
    tapOK(alert);
    EXPECT_EQ(share->presentedViewController(), nullptr);
}

TEST_F(ShareMailMessagePrint, TheMessageComposerHoldsOneEmptyRecipientAndThePictureAsImagePng) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    const auto composer = share->makeMessageComposer();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->messageComposeDelegate(), share);
    EXPECT_EQ(composer->recipients(), std::vector<std::string>{""});
    ASSERT_EQ(composer->attachments().size(), 1u);
    EXPECT_EQ(composer->attachments()[0].typeIdentifier, "public.data");
    EXPECT_EQ(composer->attachments()[0].filename, "image.png");
    EXPECT_EQ(composer->attachments()[0].data, *UIImagePNGRepresentation(picture));
    EXPECT_TRUE(composer->body().empty());
    EXPECT_TRUE(composer->subject().empty());
}

TEST_F(ShareMailMessagePrint, TheMessageComposerClosesOnCancelledSentAndFailedOnly) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    for (const int result : {0, 1, 2}) {
        const auto composer = share->makeMessageComposer();
        share->presentViewController(composer, false);
        settle();
        share->messageComposeViewController(composer, static_cast<MessageComposeResult>(result));
        settle();
        EXPECT_EQ(share->presentedViewController(), nullptr) << result;
    }
    const auto composer = share->makeMessageComposer();
    share->presentViewController(composer, false);
    settle();
    share->messageComposeViewController(composer, static_cast<MessageComposeResult>(7));
    settle();
    EXPECT_EQ(share->presentedViewController(), composer) << "an unknown result changes nothing";

    share->dismissViewControllerAnimated(false);
    settle();
    share->messageComposeViewController(share->makeMessageComposer(), MessageComposeResultCancelled);
    settle();
    EXPECT_EQ(editor->presentedViewController(), share) << "a composer that is not shown takes nothing away";
}

TEST_F(ShareMailMessagePrint, PrintSetsUpTheSharedControllerForAPhotoOnBothSidesWithThePageRange) {
    UIApplication::sharedApplication()->setKeyWindow(window);
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    share->printbutton(nullptr);
    settle();

    const auto controller = UIPrintInteractionController::sharedPrintController();
    EXPECT_EQ(controller->delegate(), share);
    ASSERT_NE(controller->printInfo(), nullptr);
    EXPECT_EQ(controller->printInfo()->outputType(), UIPrintInfoOutputPhoto);
    EXPECT_EQ(controller->printInfo()->duplex(), UIPrintInfoDuplexLongEdge);
    EXPECT_TRUE(controller->showsPageRange());
    EXPECT_EQ(controller->printingItem(), picture);
    const auto options = controller->printOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(share->presentedViewController(), options);
    EXPECT_TRUE(options->doubleSidedSwitch()->isOn());

    options->cancel(false);
    settle();
    EXPECT_EQ(controller->printOptions(), nullptr);
    UIApplication::sharedApplication()->setKeyWindow(nullptr);
}

}  // namespace
