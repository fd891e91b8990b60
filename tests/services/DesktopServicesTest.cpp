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
    bool answered = false;
    bool launched = true;
    DesktopServices::shared().launchApplicationWithFiles({"qb-no-such-application.desktop", "Nothing"}, {"/tmp/x.png"},
                                                         [&](bool success) {
                                                             answered = true;
                                                             launched = success;
                                                         });
    EXPECT_FALSE(answered) << "the answer comes on the main queue";
    NSRunLoop::main().runOneTurn();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(launched);
    EXPECT_FALSE(DesktopServices::shared().defaultApplicationForURLScheme("qb-no-such-scheme").has_value());
}

}  // namespace
