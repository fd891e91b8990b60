#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "HostTestSupport.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIApplication.h"

namespace {

// The desktop's URL handlers are read once per process, so the checks that need a handler of our
// own run in a child process whose data folders hold it.
constexpr const char* kChildMarker = "QB_URL_HANDLER_CHILD";

TEST(OpenURL, ASchemeWithoutAHandlerCannotBeOpened) {
    auto application = UIApplication::sharedApplication();
    EXPECT_FALSE(application->canOpenURL("qb-no-such-scheme://anything"));
    EXPECT_FALSE(application->canOpenURL("not a url"));
    EXPECT_FALSE(application->canOpenURL(""));
    bool answered = false;
    bool launched = true;
    application->openURL("qb-no-such-scheme://anything", {}, [&](bool success) {
        answered = true;
        launched = success;
    });
    EXPECT_FALSE(answered);
    NSRunLoop::main().runFor(0);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(launched);
}

TEST(OpenURL, ARegisteredSchemeOpensThroughItsDesktopHandler) {
    TempDirectory directory;
    const auto applications = directory.path() / "data" / "applications";
    std::filesystem::create_directories(applications);
    const std::string received = (directory.path() / "received.txt").string();
    const std::string handler =
        writeFile(directory.path() / "handler.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + received + ".part' && mv '" +
                                                       received + ".part' '" + received + "'\n");
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    writeFile(applications / "qbtest-handler.desktop",
              "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" + handler +
                  " %u\nMimeType=x-scheme-handler/qbtest;\nNoDisplay=true\n");
    writeFile(applications / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/qbtest=qbtest-handler.desktop\n");

    const ChildRun child =
        runThisProgram("OpenURLChild.*", std::string(kChildMarker) + "=" + received + " XDG_DATA_HOME='" +
                                             (directory.path() / "data").string() + "' XDG_CONFIG_HOME='" +
                                             (directory.path() / "config").string() + "' XDG_DATA_DIRS='" +
                                             (directory.path() / "none").string() + "'");
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(OpenURLChild, CanOpenAndOpensTheRegisteredScheme) {
    const char* received = std::getenv(kChildMarker);
    if (!received) GTEST_SKIP() << "runs only inside ARegisteredSchemeOpensThroughItsDesktopHandler";
    auto application = UIApplication::sharedApplication();
    EXPECT_TRUE(application->canOpenURL("qbtest://share?x=1"));
    EXPECT_FALSE(application->canOpenURL("qb-no-such-scheme://share"));
    bool launched = false;
    application->openURL("qbtest://share?x=1", {}, [&](bool success) { launched = success; });
    NSRunLoop::main().runFor(0);
    EXPECT_TRUE(launched);
    // The handler is another process; give it a few seconds to write what it was given.
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(received); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream file(received);
    std::string url;
    std::getline(file, url);
    EXPECT_EQ(url, "qbtest://share?x=1");
}

}  // namespace
