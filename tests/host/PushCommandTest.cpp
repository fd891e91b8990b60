#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/HostOptions.h"
#include "platform/host/UIApplicationMain.h"
#include "platform/services/PushEndpoint.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace {

// `quillabrontexa --push FILE [--data DIR]` as the program runs it.
int runPushCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "quillabrontexa");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = UIApplicationMain(static_cast<int>(argv.size()), argv.data(),
                                         std::function<std::shared_ptr<UIApplicationDelegate>()>());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return status;
}

class PushCommandTest : public ::testing::Test {
protected:
    // The endpoint of a running instance of the container `data`.
    std::shared_ptr<PushEndpoint> instanceOf(const std::filesystem::path& data, std::vector<std::string>& heard) {
        NSSetHomeDirectory(data.string());
        auto endpoint = PushEndpoint::open(PushEndpoint::defaultDirectory(),
                                           [&heard](PayloadValue userInfo) { heard.push_back(userInfo.description()); },
                                           nullptr);
        NSSetHomeDirectory("");
        return endpoint;
    }
    ~PushCommandTest() override { NSSetHomeDirectory(""); }

    TempDirectory temp;
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", temp.path().string()};
    ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "share").string()};
    std::filesystem::path push = temp.path() / "push.json";
};

TEST_F(PushCommandTest, ThePayloadReachesTheInstanceOfTheNamedContainerOnly) {
    std::ofstream(push) << R"({"badge": 3})";
    std::vector<std::string> first, second, standard;
    const auto firstInstance = instanceOf(temp.path() / "first", first);
    const auto secondInstance = instanceOf(temp.path() / "second", second);
    ASSERT_NE(firstInstance, nullptr);
    ASSERT_NE(secondInstance, nullptr) << "each container has an endpoint of its own";

    EXPECT_EQ(runPushCommand({"--push", push.string(), "--data", (temp.path() / "second").string()}), 0);
    EXPECT_EQ(runPushCommand({"--data=" + (temp.path() / "first").string(), "--push=" + push.string()}), 0);
    EXPECT_EQ(runPushCommand({"--push", push.string()}), 1) << "no instance of the default container runs";
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);

    const auto standardInstance = instanceOf(temp.path() / "share" / "quillabrontexa", standard);
    ASSERT_NE(standardInstance, nullptr);
    EXPECT_EQ(runPushCommand({"--push", push.string()}), 0);
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ(standard.size(), 1u);
}

TEST_F(PushCommandTest, PushGoesWithNothingButData) {
    const struct {
        std::vector<std::string> arguments;
        bool accepted;
    } cases[] = {
        {{"--push", "p.json"}, true},
        {{"--push", "p.json", "--data", "d"}, true},
        {{"--data", "d", "--push=p.json"}, true},
        {{"--push", "p.json", "--device", "tablet"}, false},
        {{"--script", "s.txt", "--push", "p.json"}, false},
        {{"--push"}, false},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(testing::PrintToString(example.arguments));
        std::string error;
        const auto options = parseHostOptions(example.arguments, &error);
        EXPECT_EQ(options.has_value(), example.accepted) << error;
        if (options) {
            EXPECT_EQ(options->pushPath, "p.json");
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
