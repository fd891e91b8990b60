#include <gtest/gtest.h>

#include <glib.h>

#include <thread>

#include "platform/foundation/NSRunLoop.h"
#include "platform/services/DesktopServices.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/RecordingDesktopServices.h"

namespace {

TEST(DesktopServices, EachTurnOfTheRunLoopLetsGLibFinishItsWork) {
    DesktopServices::shared();
    bool ran = false;
    g_idle_add(
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &ran);
    NSRunLoop::main().runOneTurn();
    EXPECT_TRUE(ran);
}

TEST(DesktopServices, AnApplicationTheDesktopDoesNotHaveIsNotLaunched) {
    std::optional<LaunchResult> answer;
    DesktopServices::shared()->launchApplicationWithFiles({"qb-no-such-application.desktop", "Nothing"}, {"/tmp/x.png"},
                                                         [&](const LaunchResult& result) { answer = result; });
    EXPECT_FALSE(answer.has_value()) << "the answer comes on the main queue";
    NSRunLoop::main().runOneTurn();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->launched);
    EXPECT_EQ(answer->message, "Nothing is no longer installed.");
    EXPECT_FALSE(DesktopServices::shared()->defaultApplicationForURLScheme("qb-no-such-scheme").has_value());
}

// Work that finishes on another thread may reach the desktop while a test puts another in its
// place: the instance a caller holds stays alive however often it is replaced meanwhile.
TEST(DesktopServices, TheInstanceACallerHoldsOutlivesItsReplacement) {
    auto recording = std::make_shared<RecordingDesktopServices>();
    recording->schemeHandlers["qbtest"] = {"qbtest.desktop", "Test"};
    const std::weak_ptr<RecordingDesktopServices> watched = recording;
    DesktopServices::setShared(std::move(recording));
    const std::shared_ptr<DesktopServices> held = DesktopServices::shared();

    std::thread replacer([] {
        for (int round = 0; round < 200; ++round) DesktopServices::setShared(std::make_shared<RecordingDesktopServices>());
    });
    for (int round = 0; round < 200; ++round) DesktopServices::shared()->defaultApplicationForURLScheme("qbtest");
    replacer.join();

    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(held->defaultApplicationForURLScheme("qbtest").has_value());
    DesktopServices::setShared(nullptr);
}

// An application we start writes what it likes to its standard error; none of it may reach ours,
// where it would mix raw bytes into the log. The launches run in a child process on a private
// desktop whose application writes to its stderr before it records its arguments.
TEST(DesktopServices, ALaunchedApplicationDoesNotWriteIntoOurStandardError) {
    PrivateDesktop desktop;
    const std::filesystem::path script = desktop.root() / "noisy.sh";
    const std::string received = desktop.received("noisy").string();
    writeFile(script, "#!/bin/sh\nprintf 'noisy application output\\n' >&2\nprintf '%s\\n' \"$@\" > '" + received +
                          ".part' && mv '" + received + ".part' '" + received + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    writeFile(desktop.root() / "data" / "applications" / "noisy.desktop",
              "[Desktop Entry]\nType=Application\nName=Noisy\nExec=" + script.string() +
                  " %u\nMimeType=x-scheme-handler/qbnoisy;\n");
    desktop.setDefault("x-scheme-handler/qbnoisy", "noisy");

    for (const std::string child : {"DesktopServicesChild.LaunchesWithAFile", "DesktopServicesChild.OpensAURL"}) {
        SCOPED_TRACE(child);
        std::filesystem::remove(received);
        const ChildRun run = desktop.runChild(child);
        expectChildPassed(run);
        EXPECT_EQ(run.output.find("noisy application output"), std::string::npos) << run.output;
    }
}

// Waits for the application to have run, so that anything it wrote to stderr was written by then.
void expectApplicationRan() {
    const auto desktop = PrivateDesktop::attached();
    ASSERT_TRUE(desktop) << "runs inside ALaunchedApplicationDoesNotWriteIntoOurStandardError";
    EXPECT_TRUE(desktop->argumentsReceived("noisy").has_value());
}

TEST(DesktopServicesChild, LaunchesWithAFile) {
    bool launched = false;
    DesktopServices::shared()->launchApplicationWithFiles({"noisy.desktop", "Noisy"}, {"/tmp/photo.png"},
                                                          [&](const LaunchResult& result) { launched = result.launched; });
    NSRunLoop::main().runFor(0);
    EXPECT_TRUE(launched);
    expectApplicationRan();
}

TEST(DesktopServicesChild, OpensAURL) {
    bool launched = false;
    DesktopServices::shared()->openURL("qbnoisy://hello",
                                       [&](const LaunchResult& result) { launched = result.launched; });
    NSRunLoop::main().runFor(0);
    EXPECT_TRUE(launched);
    expectApplicationRan();
}

}  // namespace
