#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/NSLog.h"

namespace {
struct Named {
    std::string description() const { return "<Named>"; }
};
}  // namespace

TEST(NSLog, FormatsPrintfConversionsWithTheArgumentsOwnTypes) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    const Case cases[] = {
        {"size (0.50 x 300.00)", NSStringWithFormat("size (%.2f x %.2f)", 0.5, 300.0)},
        {"code -21773", NSStringWithFormat("code %zi", -21773L)},
        {"100%", NSStringWithFormat("%d%%", 100)},
        {"<Named> and (null)", NSStringWithFormat("%@ and %@", Named{}, std::shared_ptr<Named>())},
        {"error: disk full", NSStringWithFormat("error: %@", std::string("disk full"))},
        {"missing (missing)", NSStringWithFormat("missing %d")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual);
}

TEST(NSLog, CaptureKeepsLinesAndRestoresThePreviousSink) {
    NSLogCapture outer;
    {
        NSLogCapture inner;
        NSLog("inner %d", 1);
        EXPECT_EQ(std::vector<std::string>{"inner 1"}, inner.lines());
    }
    NSLog("outer");
    EXPECT_EQ(std::vector<std::string>{"outer"}, outer.lines());
}
