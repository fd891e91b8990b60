#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/PushEndpoint.h"
#include "platform/services/PushSender.h"
#include "tests/services/ServiceTestHelpers.h"

namespace {

class PushEndpointTest : public ::testing::Test {
protected:
    std::shared_ptr<PushEndpoint> open(std::shared_ptr<NSError>* error = nullptr) {
        return PushEndpoint::open(directory.string(), [this](PayloadValue userInfo) { received.push_back(userInfo); },
                                  error);
    }

    // Accepted payloads reach the handler on the main queue. The endpoint queues a payload before
    // it answers "delivered", so one turn of the loop after the answer finds it.
    static void runMainQueue() { NSRunLoop::main().runOneTurn(); }

    TempDirectory temp;
    std::filesystem::path directory = temp.path() / "runtime" / "quillabrontexa";
    std::vector<PayloadValue> received;
};

TEST_F(PushEndpointTest, ListensInAPrivateFolderOnAPrivateSocket) {
    const auto endpoint = open();
    ASSERT_NE(endpoint, nullptr);
    EXPECT_EQ(endpoint->socketPath(), (directory / "push.sock").string());
    EXPECT_EQ(permissionsOf(directory), 0700u);
    EXPECT_EQ(permissionsOf(endpoint->socketPath()), 0600u);
}

TEST_F(PushEndpointTest, AGoodPayloadIsDeliveredWithItsWholeDictionary) {
    const auto endpoint = open();
    ASSERT_NE(endpoint, nullptr);
    NSLogCapture log;
    const PushSendResult result =
        sendPushPayload(endpoint->socketPath(), R"({"aps": {"alert": "Hello"}, "badge": 2, "Simulator Target Bundle": "x"})");
    EXPECT_TRUE(result.delivered) << result.message;
    runMainQueue();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].objectForKey("badge")->integerValue(), 2);
    EXPECT_EQ(received[0].objectForKey("aps")->objectForKey("alert")->stringValue(), "Hello");
    EXPECT_EQ(received[0].count(), 3u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PushEndpointTest, MalformedPayloadsAreRefusedWithAReasonAndDeliverNothing) {
    const auto endpoint = open();
    ASSERT_NE(endpoint, nullptr);
    const std::string largest = "{\"pad\": \"" + std::string(PushEndpoint::kMaximumPayloadLength - 11, 'x') + "\"}";
    ASSERT_EQ(largest.size(), PushEndpoint::kMaximumPayloadLength);
    const struct {
        std::string payload;
        const char* reason;
    } cases[] = {
        {"badge = 5", "not JSON"},
        {"", "not JSON"},
        {"[{\"badge\": 5}]", "is an array, not a JSON object"},
        {"\"badge\"", "is a string, not a JSON object"},
        {largest + " ", "larger than 4096 bytes"},
        {std::string(100000, ' '), "larger than 4096 bytes"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.reason);
        NSLogCapture log;
        const PushSendResult result = sendPushPayload(endpoint->socketPath(), example.payload);
        EXPECT_FALSE(result.delivered);
        EXPECT_NE(result.message.find("refused the payload"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(example.reason), std::string::npos) << result.message;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(example.reason), std::string::npos) << log.lines()[0];
    }
    runMainQueue();
    EXPECT_TRUE(received.empty());

    EXPECT_TRUE(sendPushPayload(endpoint->socketPath(), largest).delivered);
    runMainQueue();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(PushEndpointTest, ASecondInstanceIsTurnedAwayAndTheFirstKeepsListening) {
    const auto first = open();
    ASSERT_NE(first, nullptr);
    std::shared_ptr<NSError> error;
    EXPECT_EQ(open(&error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->localizedDescription().find("already receiving pushes"), std::string::npos);
    EXPECT_TRUE(sendPushPayload(first->socketPath(), "{}").delivered);
}

TEST_F(PushEndpointTest, ASocketLeftByADeadProcessIsReplaced) {
    std::filesystem::create_directories(directory);
    const std::string path = PushEndpoint::socketPathInDirectory(directory.string());
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(leftover, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(leftover);
    EXPECT_NE(sendPushPayload(path, "{}").message.find("no running quillabrontexa"), std::string::npos);

    const auto endpoint = open();
    ASSERT_NE(endpoint, nullptr);
    EXPECT_TRUE(sendPushPayload(path, "{}").delivered);
}

TEST_F(PushEndpointTest, ClosingRemovesTheSocket) {
    std::string path;
    {
        const auto endpoint = open();
        ASSERT_NE(endpoint, nullptr);
        path = endpoint->socketPath();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(open(), nullptr);
}

TEST_F(PushEndpointTest, StalledSendersHoldUpNoOtherSender) {
    const auto endpoint = open();
    ASSERT_NE(endpoint, nullptr);
    // More stalled senders than the reply patience of a sender has room for, one after the other.
    std::vector<int> stalled;
    for (int i = 0; i < 4; ++i) {
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        endpoint->socketPath().copy(address.sun_path, endpoint->socketPath().size());
        ASSERT_EQ(::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::write(connection, "{\"badge\"", 8), 8);
        stalled.push_back(connection);
    }
    NSLogCapture log;
    const PushSendResult result = sendPushPayload(endpoint->socketPath(), R"({"badge": 1})");
    EXPECT_TRUE(result.delivered) << result.message;
    runMainQueue();
    EXPECT_EQ(received.size(), 1u);
    for (const int connection : stalled) ::close(connection);
}

TEST_F(PushEndpointTest, APathTooLongForASocketIsAReadableError) {
    directory = temp.path() / std::string(120, 'd');
    std::shared_ptr<NSError> error;
    EXPECT_EQ(open(&error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->localizedDescription().find("too long"), std::string::npos) << error->description();
}

TEST_F(PushEndpointTest, ThePushCommandFindsTheRunningApplication) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.path().string());
    ScopedContainer container;
    EXPECT_EQ(std::filesystem::path(PushEndpoint::defaultDirectory()).parent_path(), temp.path() / "quillabrontexa");
    const std::filesystem::path file = temp.path() / "push.json";
    writeText(file, R"({"aps": {"alert": "Hi"}, "badge": 4})");

    testing::internal::CaptureStderr();
    EXPECT_EQ(sendPushPayloadFile(file.string()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no running quillabrontexa to deliver to"), std::string::npos);

    directory = PushEndpoint::defaultDirectory();
    const auto endpoint = open();
    ASSERT_NE(endpoint, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(sendPushPayloadFile(file.string()), 0);
    testing::internal::GetCapturedStdout();
    runMainQueue();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].objectForKey("badge")->integerValue(), 4);

    testing::internal::CaptureStderr();
    EXPECT_EQ(sendPushPayloadFile((temp.path() / "missing.json").string()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read the push file"), std::string::npos);
}

}  // namespace
