#include <gtest/gtest.h>

#include <glib.h>

#include "platform/foundation/NSRunLoop.h"
#include "platform/services/DesktopServices.h"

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
    DesktopServices::shared().launchApplicationWithFiles({"qb-no-such-application.desktop", "Nothing"}, {"/tmp/x.png"},
                                                         [&](const LaunchResult& result) { answer = result; });
    EXPECT_FALSE(answer.has_value()) << "the answer comes on the main queue";
    NSRunLoop::main().runOneTurn();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->launched);
    EXPECT_EQ(answer->message, "Nothing is no longer installed.");
    EXPECT_FALSE(DesktopServices::shared().defaultApplicationForURLScheme("qb-no-such-scheme").has_value());
}

}  // namespace
