#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/UIDocumentInteractionController.h"
#include "platform/uikit/UIImageView.h"
#include "tests/share/ShareScreenHarness.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/ScopedEnvironment.h"

// The hand-offs to Instagram and WhatsApp against GIO with a desktop of the test's own. Each
// ShareHandOff test builds a desktop and runs its ShareHandOffOnDesktop counterpart in a child
// process on it; the counterparts skip when run on their own.

namespace {

std::filesystem::path instagramFile() { return stringByAppendingPathComponent(NSTemporaryDirectory(), "instagram.igo"); }
std::filesystem::path whatsAppFile() {
    return stringByAppendingPathComponent(NSHomeDirectory(), "Documents/whatsAppTmp.wai");
}

std::optional<NSData> fileContents(const std::filesystem::path& path) { return NSData::dataWithContentsOfFile(path); }

// A desktop with recorders for the two schemes and an image viewer.
PrivateDesktop desktopWithHandlers() {
    PrivateDesktop desktop;
    desktop.addRecorder("instagram-recorder", "Instagram Recorder", {"x-scheme-handler/instagram"});
    desktop.setDefault("x-scheme-handler/instagram", "instagram-recorder");
    desktop.addRecorder("whatsapp-recorder", "WhatsApp Recorder", {"x-scheme-handler/whatsapp"});
    desktop.setDefault("x-scheme-handler/whatsapp", "whatsapp-recorder");
    desktop.addRecorder("viewer", "Picture Viewer", {"image/jpeg", "image/png"});
    return desktop;
}

class ShareHandOffOnDesktop : public ShareScreenHarness {
protected:
    void SetUp() override {
        desktop = PrivateDesktop::attached();
        if (!desktop) GTEST_SKIP() << "runs inside a ShareHandOff test, on its private desktop";
    }

    std::vector<std::string> menuTitles(const std::shared_ptr<ShareViewController>& share) {
        const auto menu = share->documentInteractionController()->openInMenu();
        std::vector<std::string> titles;
        if (!menu) return titles;
        for (const auto& action : menu->actions()) titles.push_back(action->title().value_or(""));
        return titles;
    }

    void choose(const std::shared_ptr<ShareViewController>& share, const std::string& title) {
        const auto menu = share->documentInteractionController()->openInMenu();
        ASSERT_NE(menu, nullptr);
        const auto button = buttonTitled(menu->view(), title);
        ASSERT_NE(button, nullptr) << title;
        tap(button);
        settle();
    }

    std::optional<PrivateDesktop> desktop;
};

TEST(ShareHandOff, WithoutTheApplicationsEachActionSaysSoAndWritesNothing) {
    expectChildPassed(PrivateDesktop().runChild("ShareHandOffOnDesktop.NoHandlers"));
}

TEST_F(ShareHandOffOnDesktop, NoHandlers) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    const std::vector<std::pair<void (ShareViewController::*)(const std::shared_ptr<UIButton>&), std::string>> actions = {
        {&ShareViewController::instagramShare, "Instagram not Installed."},
        {&ShareViewController::whatsAppShare, "Whatsapp isn't installed"},
        {&ShareViewController::fbShare, "Facebook not Installed."},
        {&ShareViewController::twitterShare, "Twitter not Installed."},
    };
    for (const auto& [action, message] : actions) {
        (share.get()->*action)(nullptr);
        settle();
        const auto alert = shownAlert(share);
        ASSERT_NE(alert, nullptr) << message;
        EXPECT_EQ(alert->alertTitle(), "Message !");
        EXPECT_EQ(alert->message(), message);
        tapOK(alert);
        EXPECT_EQ(share->presentedViewController(), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(instagramFile()));
    EXPECT_FALSE(std::filesystem::exists(whatsAppFile()));
    EXPECT_EQ(share->documentInteractionController(), nullptr);
}

TEST(ShareHandOff, InstagramGetsTheFinalPictureAtFullQualityThroughItsOwnHandlerOnly) {
    const PrivateDesktop desktop = desktopWithHandlers();
    expectChildPassed(desktop.runChild("ShareHandOffOnDesktop.Instagram"));
}

TEST_F(ShareHandOffOnDesktop, Instagram) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    share->instagramShare(nullptr);
    EXPECT_EQ(share->documentInteractionController(), nullptr) << "the hand-off waits for a later turn";
    settle();

    const auto controller = share->documentInteractionController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->UTI(), "com.instagram.exlusivegram");
    EXPECT_EQ(controller->delegate(), share);
    EXPECT_EQ(controller->URL()->path(), instagramFile());
    EXPECT_EQ(fileContents(instagramFile()), UIImageJPEGRepresentation(picture, 1.0));
    EXPECT_EQ(menuTitles(share), (std::vector<std::string>{"Instagram Recorder", "Cancel"}))
        << "the exclusive type lists its own application only";

    choose(share, "Instagram Recorder");
    const auto arguments = desktop->argumentsReceived("instagram-recorder");
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{instagramFile().string()});
}

TEST(ShareHandOff, WhatsAppGetsTheShownPictureAtThreeQuartersQualityAndEachHandOffReplacesTheLast) {
    const PrivateDesktop desktop = desktopWithHandlers();
    expectChildPassed(desktop.runChild("ShareHandOffOnDesktop.WhatsApp"));
}

TEST_F(ShareHandOffOnDesktop, WhatsApp) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    share->whatsAppShare(nullptr);
    const auto first = share->documentInteractionController();
    ASSERT_NE(first, nullptr) << "the hand-off runs inside the tap";
    EXPECT_EQ(first->UTI(), "net.whatsapp.image");
    EXPECT_EQ(first->delegate(), nullptr);
    const auto written = fileContents(whatsAppFile());
    EXPECT_EQ(written, UIImageJPEGRepresentation(picture, 0.75));
    EXPECT_NE(written, UIImageJPEGRepresentation(picture, 1.0)) << "the two hand-offs' files differ";
    EXPECT_EQ(menuTitles(share), (std::vector<std::string>{"WhatsApp Recorder", "Picture Viewer", "Cancel"}));
    choose(share, "Cancel");

    // The second hand-off takes what the image view shows now.
    const auto other = quarteredPicture(CGSizeMake(30, 30));
    share->finalImageView()->setImage(other);
    share->whatsAppShare(nullptr);
    EXPECT_NE(share->documentInteractionController(), first);
    EXPECT_EQ(fileContents(whatsAppFile()), UIImageJPEGRepresentation(other, 0.75));

    choose(share, "Picture Viewer");
    const auto arguments = desktop->argumentsReceived("viewer");
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{whatsAppFile().string()});
}

TEST(ShareHandOff, AnInstagramPictureThatCannotBeWrittenIsNotOfferedAndTheUserIsTold) {
    const PrivateDesktop desktop = desktopWithHandlers();
    expectChildPassed(desktop.runChild("ShareHandOffOnDesktop.InstagramWriteFails"));
}

TEST_F(ShareHandOffOnDesktop, InstagramWriteFails) {
    // An older hand-off's picture lies at the path; a picture that cannot be encoded must not
    // offer it in its place.
    const NSData older(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(older.writeToFile(instagramFile(), true));
    const auto share = presentShareScreen(std::make_shared<UIImage>());
    NSLogCapture log;
    share->instagramShare(nullptr);
    settle();

    EXPECT_EQ(share->documentInteractionController(), nullptr);
    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Message !");
    EXPECT_EQ(alert->message(), "The picture could not be prepared.");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Could not write the picture for Instagram: ", 0), 0u) << log.lines()[0];
    EXPECT_EQ(fileContents(instagramFile()), older);
    tapOK(alert);

    // A picture that encodes but cannot be written (a folder stands at the path) ends the same way.
    std::filesystem::remove(instagramFile());
    std::filesystem::create_directories(instagramFile() / "in-the-way");
    share->setFinalImage(quarteredPicture(CGSizeMake(40, 60)));
    log.clear();
    share->instagramShare(nullptr);
    settle();
    EXPECT_EQ(share->documentInteractionController(), nullptr);
    ASSERT_NE(shownAlert(share), nullptr);
    EXPECT_EQ(shownAlert(share)->message(), "The picture could not be prepared.");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Could not write the picture for Instagram: ", 0), 0u) << log.lines()[0];
    tapOK(shownAlert(share));
    EXPECT_FALSE(std::filesystem::exists(desktop->received("instagram-recorder")));
}

TEST(ShareHandOff, AWhatsAppPictureThatCannotBeWrittenIsNotOfferedAndTheUserIsTold) {
    const PrivateDesktop desktop = desktopWithHandlers();
    expectChildPassed(desktop.runChild("ShareHandOffOnDesktop.WhatsAppWriteFails"));
}

TEST_F(ShareHandOffOnDesktop, WhatsAppWriteFails) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    const std::filesystem::path documents = whatsAppFile().parent_path();
    // Writes that fail even for root, as the tests may run as root: each case puts something in
    // the way of the write and takes it away again.
    rlimit fileSizes{};
    getrlimit(RLIMIT_FSIZE, &fileSizes);
    signal(SIGXFSZ, SIG_IGN);
    struct Case {
        std::string name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const std::vector<Case> cases = {
        {"a folder at the file's path", [&] { std::filesystem::create_directories(whatsAppFile() / "in-the-way"); },
         [&] { std::filesystem::remove_all(whatsAppFile()); }},
        {"a file in place of Documents",
         [&] {
             std::filesystem::remove_all(documents);
             writeFile(documents, "not a folder");
         },
         [&] {
             std::filesystem::remove(documents);
             std::filesystem::create_directories(documents);
         }},
        {"a file-size limit (a full disk)",
         [&] {
             rlimit tiny = fileSizes;
             tiny.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &tiny);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &fileSizes); }},
    };
    for (const Case& test : cases) {
        NSLogCapture log;
        test.block();
        share->whatsAppShare(nullptr);
        test.unblock();
        settle();
        EXPECT_EQ(share->documentInteractionController(), nullptr) << test.name;
        const auto alert = shownAlert(share);
        ASSERT_NE(alert, nullptr) << test.name;
        EXPECT_EQ(alert->alertTitle(), "Message !");
        EXPECT_EQ(alert->message(), "The picture could not be prepared.");
        // The container's own note on a Documents that is no folder may come first.
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                                [](const std::string& line) {
                                    return line.starts_with("Could not write the picture for WhatsApp: ");
                                }),
                  1)
            << test.name << ": " << ::testing::PrintToString(log.lines());
        tapOK(alert);
    }
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(std::filesystem::exists(whatsAppFile()));
}

TEST(ShareHandOff, AnApplicationThatCannotBeStartedIsShownInAnAlert) {
    PrivateDesktop desktop;
    desktop.addTerminalApplication("whatsapp-terminal", "WhatsApp in a Terminal", {"x-scheme-handler/whatsapp"});
    desktop.setDefault("x-scheme-handler/whatsapp", "whatsapp-terminal");
    expectChildPassed(desktop.runChild("ShareHandOffOnDesktop.LaunchFails"));
}

TEST_F(ShareHandOffOnDesktop, LaunchFails) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    share->whatsAppShare(nullptr);
    {
        const ScopedEnvironment noTerminal("PATH", folder.path().string());
        choose(share, "WhatsApp in a Terminal");
    }
    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Cannot Open in WhatsApp in a Terminal");
    EXPECT_EQ(alert->message(), "Unable to find terminal required for application");
    tapOK(alert);
    EXPECT_EQ(share->presentedViewController(), nullptr);
}

}  // namespace
