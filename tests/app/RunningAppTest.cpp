#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/MainInterface.h"
#include "app/ViewController.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/AutomationRunner.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/services/PushSender.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/private/UIApplicationBannerView.h"
#include "tests/support/TempDirectory.h"

namespace {

// The whole application as the program runs it: the delegate, the main storyboard and a container
// and push endpoint of its own, so that a test never reaches a copy of the program that a person
// is running.
class RunningApp : public ::testing::Test {
protected:
    RunningApp() {
        std::filesystem::create_directories(photos());
        UIApplication::sharedApplication()->setRemoteNotificationRegistrar(&registrar);
        options.dataDirectory = (folder.path() / "data").string();
        options.photosDirectory = photos().string();
        options.albumDirectory = (folder.path() / "album").string();
        options.makeDelegate = [] { return std::make_shared<AppDelegate>(); };
        options.loadMainInterface = loadMainInterface;
        pickedImage = nullptr;
    }
    ~RunningApp() override {
        UIApplication::sharedApplication()->setRemoteNotificationRegistrar(nullptr);
        pickedImage = nullptr;
    }

    std::filesystem::path photos() const { return folder.path() / "photos"; }

    std::string writeScript(const std::string& steps) const {
        const auto path = folder.path() / "steps.txt";
        std::ofstream(path) << steps;
        return path.string();
    }

    TempDirectory folder;
    RemoteNotificationRegistrar registrar{(folder.path() / "run").string(), (folder.path() / "token").string(),
                                          [](PayloadValue userInfo) {
                                              UNUserNotificationCenter::currentNotificationCenter()
                                                  ->deliverRemoteNotification(std::move(userInfo));
                                          }};
    HostOptions options;
};

// The alert over the front screen, if one is up.
std::shared_ptr<UIAlertController> frontAlert(HeadlessHost& host) {
    auto front = host.window()->rootViewController();
    while (front && front->presentedViewController()) front = front->presentedViewController();
    return std::dynamic_pointer_cast<UIAlertController>(front);
}

TEST_F(RunningApp, TheFirstLaunchAsksOnceForNotificationsAndCountsTheHomeScreen) {
    {
        HeadlessHost host(options);
        host.runFor(1);
        const auto alert = frontAlert(host);
        ASSERT_NE(alert, nullptr);
        EXPECT_NE(alert->alertTitle()->find("Would Like to Send You Notifications"), std::string::npos);
        const auto allow = alert->actionButtons().at(1);
        const CGRect frame = allow->convertRectToView(allow->bounds(), nullptr);
        host.tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        host.runFor(1);
        EXPECT_EQ(frontAlert(host), nullptr);
        EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey("UNUserNotificationCenter.authorizationGranted"));
        EXPECT_EQ(AnalyticsClient::sharedInstance()->launchCount(), 1);
        EXPECT_EQ(AnalyticsClient::sharedInstance()->screenViewCount("ViewController"), 1);
    }
    HeadlessHost again(options);
    again.runFor(1);
    EXPECT_EQ(frontAlert(again), nullptr);
    bool granted = false;
    UNUserNotificationCenter::currentNotificationCenter()->requestAuthorizationWithOptions(
        7, [&](bool answer, const std::shared_ptr<NSError>&) { granted = answer; });
    EXPECT_TRUE(granted);
}

TEST_F(RunningApp, PushedPayloadsSetTheBadgeOnlyWhenWellFormed) {
    HeadlessHost host(options);
    host.runFor(1);
    UIApplication& application = host.session().application();
    ASSERT_NE(registrar.endpoint(), nullptr);
    const std::string socket = registrar.endpoint()->socketPath();
    const auto push = [&](const std::string& payload) {
        const PushSendResult result = sendPushPayload(socket, payload);
        host.runFor(0.1);
        return result.delivered;
    };

    NSLogCapture log;
    EXPECT_FALSE(push("badge: 5"));
    EXPECT_FALSE(push(R"({"badge": 5, "padding": ")" + std::string(5000, 'x') + "\"}"));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);

    EXPECT_TRUE(push(R"({"badge": 5, "aps": {"alert": {"title": "Hello", "body": "A new effect"}}})"));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 5);
    EXPECT_EQ(application.windowTitle(), "quillabrontexa (5)");
    const auto banner = application.bannerView();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title(), "Hello");

    EXPECT_TRUE(push(R"({"badge": "7", "aps": {"alert": "Text is no number"}})"));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 5);

    // Inactive, a notification goes to the delegate's remote-notification handler; becoming
    // active again clears the badge.
    application.windowDidLoseFocus();
    EXPECT_TRUE(push(R"({"badge": 2})"));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 2);
    application.windowDidGainFocus();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
}

TEST_F(RunningApp, ADataFolderThatCannotBeUsedIsReportedOnce) {
    const std::filesystem::path notAFolder = folder.path() / "data-file";
    std::ofstream(notAFolder) << "a file where the data folder should be";
    options.dataDirectory = notAFolder.string();

    NSLogCapture log;
    {
        HeadlessHost host(options);
        host.runFor(1);
        host.tap(CGPointMake(100, 400));
        host.runFor(1);
    }
    int aboutTheFolder = 0;
    for (const std::string& line : log.lines()) {
        if (line == "\"" + notAFolder.string() + "\" is not a folder") ++aboutTheFolder;
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), 1) << line;
    }
    EXPECT_EQ(aboutTheFolder, 1);
}

TEST_F(RunningApp, TheAutomationRunnerPicksARealJPEGWithTheLibraryButton) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(400, 300), true, 1);
    UIColor::colorWithRed(0.2, 0.5, 0.8, 1)->setFill();
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 400, 300));
    const auto photo = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const auto jpeg = UIImageJPEGRepresentation(photo, 0.9);
    ASSERT_TRUE(jpeg.has_value());
    std::ofstream(photos() / "photo.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg->bytes()), static_cast<std::streamsize>(jpeg->length()));

    const std::string script = writeScript(
        "tap title:Allow\nwait 1\ntap tag:101\nwait 1\ntap title:photo.jpg\nwait 1\n"
        "snapshot " + (folder.path() / "editor.png").string() + "\n");
    EXPECT_EQ(runAutomationScript(script, options), 0);
    ASSERT_NE(pickedImage, nullptr);
    EXPECT_EQ(pickedImage->size(), CGSizeMake(375, 812));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "editor.png"));
}

}  // namespace
