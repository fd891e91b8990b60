#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "tests/services/ServiceTestHelpers.h"

namespace {

// A delegate that records what it is asked and answers with fixed options, either at once or
// later, when the test decides.
class RecordingDelegate : public UNUserNotificationCenterDelegate {
public:
    void willPresentNotification(const std::shared_ptr<UNUserNotificationCenter>&,
                                 const std::shared_ptr<UNNotification>& notification,
                                 std::function<void(UNNotificationPresentationOptions)> completionHandler) override {
        presented.push_back(notification);
        if (answerAtOnce) {
            completionHandler(options);
        } else {
            pendingAnswer = std::move(completionHandler);
        }
    }

    void didReceiveNotificationResponse(const std::shared_ptr<UNUserNotificationCenter>&,
                                        const std::shared_ptr<UNNotificationResponse>& response,
                                        std::function<void()> completionHandler) override {
        responses.push_back(response);
        completionHandler();
    }

    UNNotificationPresentationOptions options = UNNotificationPresentationOptionBadge |
                                                UNNotificationPresentationOptionSound |
                                                UNNotificationPresentationOptionBanner;
    bool answerAtOnce = true;
    std::function<void(UNNotificationPresentationOptions)> pendingAnswer;
    std::vector<std::shared_ptr<UNNotification>> presented;
    std::vector<std::shared_ptr<UNNotificationResponse>> responses;
};

struct Banner {
    std::shared_ptr<UNNotification> notification;
    UNNotificationPresentationOptions options;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        center->setDelegate(delegate);
        center->setActiveStateHook([this] { return active; });
        center->setBannerHook([this](const std::shared_ptr<UNNotification>& notification,
                                     UNNotificationPresentationOptions options) {
            banners.push_back({notification, options});
        });
        center->setRemoteNotificationHook([this](const PayloadValue& userInfo) { remote.push_back(userInfo); });
    }

    static PayloadValue payload(const char* json) { return *PayloadValue::fromJSON(json); }

    ScopedContainer container;
    std::shared_ptr<UNUserNotificationCenter> center = std::make_shared<UNUserNotificationCenter>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    bool active = true;
    std::vector<Banner> banners;
    std::vector<PayloadValue> remote;
};

const char* const kPush = R"({"aps": {"alert": {"title": "Saved", "body": "Your edit is ready"}}, "badge": 5,
                              "extra": {"badge": 9}})";

TEST_F(NotificationCenterTest, AuthorisationAsksOnceAndRemembersTheAnswer) {
    int prompts = 0;
    UNAuthorizationOptions askedFor = 0;
    std::function<void(bool)> answer;
    center->setPromptHook([&](UNAuthorizationOptions options, std::function<void(bool)> reply) {
        ++prompts;
        askedFor = options;
        answer = std::move(reply);
    });
    std::vector<bool> granted;
    const auto record = [&](bool yes, std::shared_ptr<NSError> error) {
        EXPECT_EQ(error, nullptr);
        granted.push_back(yes);
    };
    const UNAuthorizationOptions options =
        UNAuthorizationOptionBadge | UNAuthorizationOptionSound | UNAuthorizationOptionAlert;
    center->requestAuthorizationWithOptions(options, record);
    center->requestAuthorizationWithOptions(options, record);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(askedFor, 7u);
    EXPECT_TRUE(granted.empty());

    answer(false);
    EXPECT_EQ(granted, (std::vector<bool>{false, false}));

    // A later launch: a new centre, the same settings file.
    auto relaunched = std::make_shared<UNUserNotificationCenter>();
    relaunched->setPromptHook([&](UNAuthorizationOptions, std::function<void(bool)>) { ++prompts; });
    relaunched->requestAuthorizationWithOptions(options, record);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(granted.back(), false);
    EXPECT_TRUE(NSUserDefaults(NSUserDefaults::standardUserDefaults()->path())
                    .objectForKey("UNUserNotificationCenter.authorizationGranted"));
}

TEST_F(NotificationCenterTest, WithoutAPromptNothingIsGrantedOrRemembered) {
    std::shared_ptr<NSError> error;
    bool granted = true;
    center->requestAuthorizationWithOptions(UNAuthorizationOptionAlert, [&](bool yes, std::shared_ptr<NSError> e) {
        granted = yes;
        error = std::move(e);
    });
    EXPECT_FALSE(granted);
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->localizedDescription().empty());

    int prompts = 0;
    center->setPromptHook([&](UNAuthorizationOptions, std::function<void(bool)> answer) {
        ++prompts;
        answer(true);
    });
    center->requestAuthorizationWithOptions(UNAuthorizationOptionAlert, [&](bool yes, std::shared_ptr<NSError>) { granted = yes; });
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(granted);
}

TEST_F(NotificationCenterTest, WhileActiveTheDelegateDecidesAndTheBannerShowsItsOptions) {
    center->deliverRemoteNotification(payload(kPush));

    ASSERT_EQ(delegate->presented.size(), 1u);
    const PayloadValue& userInfo = delegate->presented[0]->request()->content()->userInfo();
    EXPECT_EQ(userInfo.objectForKey("badge")->integerValue(), 5);
    EXPECT_EQ(userInfo.objectForKey("extra")->objectForKey("badge")->integerValue(), 9);
    EXPECT_TRUE(userInfo.objectForKey("aps")->isDictionary());

    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].notification, delegate->presented[0]);
    EXPECT_EQ(banners[0].options, 19u);
    EXPECT_EQ(banners[0].notification->request()->content()->title(), "Saved");
    EXPECT_EQ(banners[0].notification->request()->content()->body(), "Your edit is ready");
    EXPECT_TRUE(remote.empty());
}

TEST_F(NotificationCenterTest, OnlyBannerOrAlertOptionsShowABanner) {
    const struct {
        UNNotificationPresentationOptions options;
        bool shown;
    } cases[] = {
        {UNNotificationPresentationOptionNone, false},
        {UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionSound, false},
        {UNNotificationPresentationOptionList, false},
        {UNNotificationPresentationOptionAlert, true},
        {UNNotificationPresentationOptionBanner, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.options);
        banners.clear();
        delegate->options = example.options;
        center->deliverRemoteNotification(payload(kPush));
        EXPECT_EQ(banners.size(), example.shown ? 1u : 0u);
    }
}

TEST_F(NotificationCenterTest, ADelegateWithoutWillPresentShowsNothing) {
    auto plain = std::make_shared<UNUserNotificationCenterDelegate>();
    center->setDelegate(plain);
    NSLogCapture log;
    center->deliverRemoteNotification(payload(kPush));
    EXPECT_TRUE(banners.empty());
    EXPECT_TRUE(log.lines().empty());

    plain.reset();
    center->deliverRemoteNotification(payload(kPush));
    EXPECT_TRUE(banners.empty());
}

TEST_F(NotificationCenterTest, ABannerTapIsADefaultActionResponse) {
    center->deliverRemoteNotification(payload(kPush));
    ASSERT_EQ(banners.size(), 1u);
    NSLogCapture log;
    center->bannerTapped(banners[0].notification);

    ASSERT_EQ(delegate->responses.size(), 1u);
    const std::shared_ptr<UNNotificationResponse>& response = delegate->responses[0];
    EXPECT_EQ(response->actionIdentifier(), "com.apple.UNNotificationDefaultActionIdentifier");
    EXPECT_EQ(response->notification()->request()->content()->userInfo().objectForKey("badge")->integerValue(), 5);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationCenterTest, WhileInactiveThePayloadGoesToTheApplication) {
    active = false;
    center->deliverRemoteNotification(payload(kPush));
    EXPECT_TRUE(delegate->presented.empty());
    EXPECT_TRUE(banners.empty());
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_EQ(remote[0].description(), payload(kPush).description());
}

TEST_F(NotificationCenterTest, ALateAnswerStillShowsTheBannerAndExtraAnswersAreIgnored) {
    delegate->answerAtOnce = false;
    center->deliverRemoteNotification(payload(kPush));
    EXPECT_TRUE(banners.empty());

    NSLogCapture log;
    delegate->pendingAnswer(UNNotificationPresentationOptionBanner);
    delegate->pendingAnswer(UNNotificationPresentationOptionBanner);
    EXPECT_EQ(banners.size(), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("more than once"), std::string::npos);
}

TEST_F(NotificationCenterTest, AnAnswerNeverGivenIsLoggedAndShowsNothing) {
    delegate->answerAtOnce = false;
    center->deliverRemoteNotification(payload(kPush));
    NSLogCapture log;
    delegate->pendingAnswer = nullptr;
    EXPECT_TRUE(banners.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("never called"), std::string::npos);
}

}  // namespace
