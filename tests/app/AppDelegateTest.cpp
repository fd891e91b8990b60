#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PushMessagingClient.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/UIApplication.h"
#include "tests/support/TempDirectory.h"

namespace {

// The delegate on its own, in a container of its own, with the shared application and
// notification centre put back as they were afterwards.
class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() {
        Clock::useVirtualTime();
        NSSetHomeDirectory((folder.path() / "data").string());
        application->setApplicationIconBadgeNumber(9);
    }
    ~AppDelegateTest() override {
        NSRunLoop::main().runFor(0);
        center->setDelegate({});
        center->setPromptHook(nullptr);
        PushMessagingClient::messaging()->setDelegate({});
        application->setDelegate(nullptr);
        application->setRemoteNotificationRegistrar(nullptr);
        application->setApplicationIconBadgeNumber(0);
        NSSetHomeDirectory("");
    }

    static std::shared_ptr<UNNotification> notificationWith(const PayloadValue& userInfo) {
        auto content = std::make_shared<UNNotificationContent>(userInfo);
        return std::make_shared<UNNotification>(std::make_shared<UNNotificationRequest>("test", content));
    }

    TempDirectory folder;
    std::shared_ptr<UIApplication> application = UIApplication::sharedApplication();
    std::shared_ptr<UNUserNotificationCenter> center = UNUserNotificationCenter::currentNotificationCenter();
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
};

TEST_F(AppDelegateTest, LaunchStartsAnalyticsTakesDelegationAsksOnceAndRegistersWithoutWaiting) {
    RemoteNotificationRegistrar registrar((folder.path() / "run").string(), (folder.path() / "token").string(),
                                          [](PayloadValue) {});
    application->setRemoteNotificationRegistrar(&registrar);
    std::optional<UNAuthorizationOptions> asked;
    std::function<void(bool)> answer;
    center->setPromptHook([&](UNAuthorizationOptions options, std::function<void(bool)> reply) {
        asked = options;
        answer = std::move(reply);
    });

    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(*application, {}));
    EXPECT_EQ(asked, 7u);
    EXPECT_TRUE(registrar.isRegisteredForRemoteNotifications());
    EXPECT_EQ(center->delegate(), delegate);
    EXPECT_EQ(PushMessagingClient::messaging()->delegate(), delegate);
    EXPECT_TRUE(AnalyticsClient::sharedInstance()->isConfigured());
    EXPECT_EQ(AnalyticsClient::sharedInstance()->launchCount(), 1);

    // A refusal changes nothing: the registration stands and the badge is untouched.
    NSLogCapture log;
    answer(false);
    EXPECT_TRUE(registrar.isRegisteredForRemoteNotifications());
    EXPECT_EQ(application->applicationIconBadgeNumber(), 9);
    EXPECT_TRUE(log.lines().empty());
    registrar.unregisterForRemoteNotifications();
}

TEST_F(AppDelegateTest, TheDeviceTokenGoesToThePushMessagingClientUnchanged) {
    const NSData token("\x01\x02\xfe\xff", 4);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(*application, token);
    ASSERT_TRUE(PushMessagingClient::messaging()->APNSToken().has_value());
    EXPECT_EQ(*PushMessagingClient::messaging()->APNSToken(), token);
}

TEST_F(AppDelegateTest, AFailedRegistrationIsLoggedOnceAndNothingElseHappens) {
    // A folder path longer than a Unix socket's address can hold: the endpoint cannot listen.
    RemoteNotificationRegistrar registrar((folder.path() / std::string(200, 'x')).string(),
                                          (folder.path() / "token").string(), [](PayloadValue) {});
    application->setRemoteNotificationRegistrar(&registrar);
    application->setDelegate(delegate);
    NSLogCapture log;
    application->registerForRemoteNotifications();
    NSRunLoop::main().runFor(0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Unable to register for remote notifications: "), std::string::npos);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 9);
}

TEST_F(AppDelegateTest, BecomingActiveResetsTheBadgeEveryTime) {
    for (int time = 0; time < 2; ++time) {
        application->setApplicationIconBadgeNumber(5);
        delegate->applicationDidBecomeActive(*application);
        EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
    }
}

// A payload, and the badge it leaves when the badge was 9 before (nothing: unchanged).
struct BadgeCase {
    const char* name;
    const char* payload;
    std::optional<long> badge;
};

class AppDelegateBadge : public AppDelegateTest, public ::testing::WithParamInterface<BadgeCase> {
protected:
    void expectBadge() const {
        EXPECT_EQ(application->applicationIconBadgeNumber(), GetParam().badge.value_or(9)) << GetParam().payload;
        application->setApplicationIconBadgeNumber(9);
    }
};

TEST_P(AppDelegateBadge, IsTheSameInTheThreeHandlersWhichEachCallTheirCompletionOnce) {
    const std::optional<PayloadValue> userInfo = PayloadValue::fromJSON(GetParam().payload);
    ASSERT_TRUE(userInfo.has_value()) << GetParam().payload;
    const auto notification = notificationWith(*userInfo);

    std::vector<UNNotificationPresentationOptions> presented;
    delegate->willPresentNotification(center, notification, [&](UNNotificationPresentationOptions options) {
        presented.push_back(options);
    });
    EXPECT_EQ(presented, std::vector<UNNotificationPresentationOptions>{19});
    expectBadge();

    int responses = 0;
    delegate->didReceiveNotificationResponse(
        center, std::make_shared<UNNotificationResponse>(notification, UNNotificationDefaultActionIdentifier),
        [&] { ++responses; });
    EXPECT_EQ(responses, 1);
    expectBadge();

    int fetches = 0;
    delegate->didReceiveRemoteNotification(*application, *userInfo, [&](UIBackgroundFetchResult) { ++fetches; });
    EXPECT_EQ(fetches, 1);
    expectBadge();
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, AppDelegateBadge,
    ::testing::Values(BadgeCase{"Five", R"({"badge": 5, "aps": {"alert": "Hello"}})", 5},
                      BadgeCase{"Zero", R"({"badge": 0})", 0},
                      BadgeCase{"Three", R"({"badge": 3})", 3},
                      BadgeCase{"DigitAsText", R"({"badge": "5"})", std::nullopt},
                      BadgeCase{"NoBadge", R"({"aps": {"alert": "Hello"}})", std::nullopt},
                      BadgeCase{"OnlyNested", R"({"aps": {"badge": 4}, "extra": {"badge": 6}})", std::nullopt},
                      BadgeCase{"Null", R"({"badge": null})", std::nullopt},
                      BadgeCase{"Dictionary", R"({"badge": {"count": 2}})", std::nullopt},
                      BadgeCase{"List", R"({"badge": [2]})", std::nullopt},
                      BadgeCase{"True", R"({"badge": true})", 1},
                      BadgeCase{"False", R"({"badge": false})", 0},
                      BadgeCase{"FloatIsTruncated", R"({"badge": 2.9})", 2},
                      BadgeCase{"Negative", R"({"badge": -4})", -4},
                      BadgeCase{"EnormousSaturates", R"({"badge": 1e300})", LONG_MAX},
                      BadgeCase{"EnormousNegativeSaturates", R"({"badge": -1e300})", LONG_MIN},
                      BadgeCase{"BeyondSixtyFourBits", R"({"badge": 123456789012345678901234567890})", LONG_MAX},
                      BadgeCase{"NotADictionary", R"([{"badge": 5}])", std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
