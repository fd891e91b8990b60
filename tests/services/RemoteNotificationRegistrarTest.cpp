#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/private/DeviceToken.h"
#include "platform/services/PushMessagingClient.h"
#include "platform/services/PushSender.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "tests/services/ServiceTestHelpers.h"

namespace {

std::string hex(const NSData& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : data.vector()) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

class RemoteNotificationRegistrarTest : public ::testing::Test {
protected:
    RemoteNotificationRegistrar makeRegistrar(const std::filesystem::path& endpointDirectory) {
        return RemoteNotificationRegistrar(endpointDirectory.string(), tokenPath.string(), [this](PayloadValue userInfo) {
            center->deliverRemoteNotification(std::move(userInfo));
        });
    }

    // Registers and answers the token, failing the test when registration fails.
    NSData registerWith(RemoteNotificationRegistrar& registrar) {
        std::optional<NSData> token;
        registrar.registerForRemoteNotifications([&](const NSData& deviceToken) { token = deviceToken; },
                                                 [](const std::shared_ptr<NSError>& error) {
                                                     ADD_FAILURE() << error->description();
                                                 });
        return token.value_or(NSData());
    }

    TempDirectory temp;
    std::filesystem::path tokenPath = temp.path() / "container" / "Library" / "Push" / "device-token";
    std::filesystem::path runtime = temp.path() / "runtime";
    std::shared_ptr<UNUserNotificationCenter> center = std::make_shared<UNUserNotificationCenter>();
};

TEST_F(RemoteNotificationRegistrarTest, TheTokenIsStableAcrossLaunchesPrivateAndNeverLogged) {
    std::vector<PayloadValue> remote;
    center->setRemoteNotificationHook([&](const PayloadValue& userInfo) { remote.push_back(userInfo); });
    NSLogCapture log;

    NSData first;
    {
        RemoteNotificationRegistrar launch = makeRegistrar(runtime);
        first = registerWith(launch);
        EXPECT_EQ(registerWith(launch), first);
        EXPECT_TRUE(launch.isRegisteredForRemoteNotifications());

        // A pushed payload reaches the notification routing: inactive, so the application's hook.
        EXPECT_TRUE(sendPushPayload(launch.endpoint()->socketPath(), R"({"badge": 3})").delivered);
        EXPECT_FALSE(sendPushPayload(launch.endpoint()->socketPath(), "[1]").delivered);
        NSRunLoop::main().runOneTurn();
        ASSERT_EQ(remote.size(), 1u);
        EXPECT_EQ(remote[0].objectForKey("badge")->integerValue(), 3);

        const auto messaging = std::make_shared<PushMessagingClient>();
        messaging->setAPNSToken(first);
    }
    EXPECT_EQ(first.length(), kDeviceTokenLength);
    EXPECT_EQ(permissionsOf(tokenPath), 0600u);

    RemoteNotificationRegistrar relaunch = makeRegistrar(runtime);
    EXPECT_EQ(registerWith(relaunch), first);

    ASSERT_FALSE(log.lines().empty());
    const std::string raw(first.vector().begin(), first.vector().end());
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(hex(first)), std::string::npos) << line;
        EXPECT_EQ(line.find(first.base64EncodedString()), std::string::npos) << line;
        EXPECT_EQ(line.find(raw), std::string::npos) << line;
    }
}

TEST_F(RemoteNotificationRegistrarTest, ADamagedTokenIsReplaced) {
    writeText(tokenPath, "short");
    NSLogCapture log;
    std::shared_ptr<NSError> error;
    const std::optional<NSData> token = loadOrCreateDeviceToken(tokenPath.string(), &error);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->length(), kDeviceTokenLength);
    EXPECT_EQ(loadOrCreateDeviceToken(tokenPath.string(), &error), token);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RemoteNotificationRegistrarTest, AFailureReachesTheFailureHandlerWithAReadableError) {
    RemoteNotificationRegistrar registrar = makeRegistrar(temp.path() / std::string(120, 'r'));
    std::shared_ptr<NSError> failure;
    bool registered = false;
    registrar.registerForRemoteNotifications([&](const NSData&) { registered = true; },
                                             [&](const std::shared_ptr<NSError>& error) { failure = error; });
    EXPECT_FALSE(registered);
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->description().find("too long for a Unix socket"), std::string::npos);
    EXPECT_FALSE(registrar.isRegisteredForRemoteNotifications());
}

TEST(PushMessagingClientTest, KeepsTheDeviceTokenAndReportsItsRegistrationTokenOncePerChange) {
    class Delegate : public PushMessagingDelegate {
    public:
        void didReceiveRegistrationToken(const std::shared_ptr<PushMessagingClient>&, const std::string& token) override {
            tokens.push_back(token);
        }
        std::vector<std::string> tokens;
    };
    const auto messaging = std::make_shared<PushMessagingClient>();
    const auto delegate = std::make_shared<Delegate>();
    messaging->setDelegate(delegate);
    EXPECT_FALSE(messaging->registrationToken().has_value());

    const NSData token(std::vector<uint8_t>{0x0f, 0xa0});
    messaging->setAPNSToken(token);
    messaging->setAPNSToken(token);
    EXPECT_EQ(messaging->APNSToken(), token);
    EXPECT_EQ(delegate->tokens, (std::vector<std::string>{"0fa0"}));
}

}  // namespace
