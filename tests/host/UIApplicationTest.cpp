#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "RecordingAppDelegate.h"
#include "platform/foundation/NSLog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNNotificationResponse.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/private/UIApplicationBannerView.h"

namespace {

using Calls = std::vector<std::string>;

class ApplicationTest : public ::testing::Test {
protected:
    HostOptions options() {
        HostOptions result = sceneOptions(scene, directory.path());
        result.makeDelegate = [this] { return delegate; };
        return result;
    }
    UIApplication& application() { return *UIApplication::sharedApplication(); }

    TempDirectory directory;
    std::shared_ptr<TestScene> scene = TestScene::make();
    std::shared_ptr<RecordingAppDelegate> delegate = std::make_shared<RecordingAppDelegate>();
};

TEST_F(ApplicationTest, TheStateFollowsTheWindowAndTheDelegateHearsEachChangeOnce) {
    {
        HeadlessHost host(options());
        EXPECT_EQ(delegate->launchWindow, scene->window);
        EXPECT_EQ(application().keyWindow(), scene->window);
        EXPECT_EQ(application().applicationState(), UIApplicationStateActive);
        EXPECT_EQ(delegate->calls, (Calls{"didFinishLaunching", "didBecomeActive"}));

        delegate->calls.clear();
        application().windowDidLoseFocus();
        EXPECT_EQ(application().applicationState(), UIApplicationStateInactive);
        application().windowDidLoseFocus();
        application().windowDidHide();
        EXPECT_EQ(application().applicationState(), UIApplicationStateBackground);
        application().windowDidGainFocus();
        application().windowDidGainFocus();
        EXPECT_EQ(application().applicationState(), UIApplicationStateActive);
        application().windowDidHide();
        EXPECT_EQ(delegate->calls, (Calls{"willResignActive", "didEnterBackground", "willEnterForeground",
                                          "didBecomeActive", "willResignActive", "didEnterBackground"}));
        delegate->calls.clear();
    }
    EXPECT_EQ(delegate->calls, (Calls{"willTerminate"}));
    EXPECT_EQ(application().delegate(), nullptr);
    EXPECT_EQ(application().keyWindow(), nullptr);
}

TEST_F(ApplicationTest, TheBadgeShowsInTheWindowTitle) {
    HeadlessHost host(options());
    std::vector<std::string> titles;
    application().setWindowTitleObserver([&titles](const std::string& title) { titles.push_back(title); });
    application().setApplicationIconBadgeNumber(5);
    application().setApplicationIconBadgeNumber(0);
    application().setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(titles, (Calls{"quillabrontexa", "quillabrontexa (5)", "quillabrontexa", "quillabrontexa"}));
    EXPECT_EQ(application().applicationIconBadgeNumber(), -2);
    application().setApplicationIconBadgeNumber(0);
}

// A notification-centre delegate that shows every notification as a banner and keeps the responses.
class BannerDelegate : public UNUserNotificationCenterDelegate {
public:
    std::vector<std::string> responses;

    void willPresentNotification(const std::shared_ptr<UNUserNotificationCenter>&,
                                 const std::shared_ptr<UNNotification>&,
                                 std::function<void(UNNotificationPresentationOptions)> completionHandler) override {
        completionHandler(UNNotificationPresentationOptionBanner);
    }
    void didReceiveNotificationResponse(const std::shared_ptr<UNUserNotificationCenter>&,
                                        const std::shared_ptr<UNNotificationResponse>& response,
                                        std::function<void()> completionHandler) override {
        responses.push_back(response->notification()->request()->content()->title());
        completionHandler();
    }
};

PayloadValue payload(const std::string& json) { return *PayloadValue::fromJSON(json); }

TEST_F(ApplicationTest, WhileActiveANotificationShowsABannerThatATapAnswersAndTimeTakesAway) {
    HeadlessHost host(options());
    auto bannerDelegate = std::make_shared<BannerDelegate>();
    const auto center = UNUserNotificationCenter::currentNotificationCenter();
    center->setDelegate(bannerDelegate);

    center->deliverRemoteNotification(payload(R"({"aps":{"alert":{"title":"Hello","body":"There"}}})"));
    host.runFor(0);
    auto banner = application().bannerView();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->superview(), scene->window);
    EXPECT_EQ(banner->title(), "Hello");
    EXPECT_EQ(banner->body(), "There");
    const CGRect frame = banner->frame();
    host.tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
    EXPECT_EQ(bannerDelegate->responses, (Calls{"Hello"}));
    EXPECT_EQ(application().bannerView(), nullptr);
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(scene->saveCount, 0);

    center->deliverRemoteNotification(payload(R"({"aps":{"alert":"Again"}})"));
    host.runFor(0);
    ASSERT_TRUE(application().bannerView());
    host.runFor(5);
    EXPECT_EQ(application().bannerView(), nullptr);
    EXPECT_TRUE(delegate->remoteNotifications.empty());
}

TEST_F(ApplicationTest, WhileInactiveANotificationGoesToTheDelegateWithAHandlerThatRunsOnce) {
    HeadlessHost host(options());
    application().windowDidLoseFocus();
    UNUserNotificationCenter::currentNotificationCenter()->deliverRemoteNotification(payload(R"({"badge":2})"));
    host.runFor(0);
    ASSERT_EQ(delegate->remoteNotifications.size(), 1u);
    EXPECT_EQ(delegate->remoteNotifications[0].objectForKey("badge")->integerValue(), 2);
    EXPECT_EQ(application().bannerView(), nullptr);
    NSLogCapture log;
    delegate->lastFetchHandler(UIBackgroundFetchResultNoData);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("more than once"), std::string::npos);
}

TEST_F(ApplicationTest, RegisteringHandsTheDelegateTheTokenOrTheErrorOnTheMainQueue) {
    HeadlessHost host(options());
    RemoteNotificationRegistrar working((directory.path() / "run").string(), (directory.path() / "token").string(),
                                        [](PayloadValue) {});
    application().setRemoteNotificationRegistrar(&working);
    delegate->calls.clear();
    application().registerForRemoteNotifications();
    EXPECT_TRUE(delegate->calls.empty());
    host.runFor(0);
    EXPECT_EQ(delegate->calls, (Calls{"didRegister"}));
    EXPECT_GT(delegate->deviceToken.length(), 0u);

    writeFile(directory.path() / "not-a-folder", "x");
    RemoteNotificationRegistrar failing((directory.path() / "not-a-folder" / "run").string(),
                                        (directory.path() / "token").string(), [](PayloadValue) {});
    application().setRemoteNotificationRegistrar(&failing);
    delegate->calls.clear();
    application().registerForRemoteNotifications();
    host.runFor(0);
    EXPECT_EQ(delegate->calls, (Calls{"didFailToRegister"}));
    EXPECT_TRUE(delegate->registrationError);
    application().setRemoteNotificationRegistrar(nullptr);
    working.unregisterForRemoteNotifications();
}

TEST_F(ApplicationTest, PhotoFoldersComeFromTheOptions) {
    HostOptions withFolders = options();
    withFolders.photosDirectory = "/photos/here";
    withFolders.albumDirectory = "/album/there";
    {
        HeadlessHost host(withFolders);
        EXPECT_EQ(application().photoLibraryDirectory(), "/photos/here");
        EXPECT_EQ(application().photoAlbumDirectory(), "/album/there");
    }
    HeadlessHost host(options());
    EXPECT_NE(application().photoLibraryDirectory(), "/photos/here");
    EXPECT_EQ(application().photoAlbumDirectory(), application().photoLibraryDirectory() + "/quillabrontexa");
}

}  // namespace
