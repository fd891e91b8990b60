#include <gtest/gtest.h>

#include <algorithm>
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

// A * width or precision takes its number from the arguments, in order, as printf does; the
// conversion it belongs to takes the argument after it.
TEST(NSLog, AStarWidthOrPrecisionIsTakenFromTheArguments) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    const Case cases[] = {
        {"[   42] next", NSStringWithFormat("[%*d] %s", 5, 42, "next")},
        {"[42   ]", NSStringWithFormat("[%-*d]", 5, 42)},
        {"[42   ]", NSStringWithFormat("[%*d]", -5, 42)},
        {"[  3.14]", NSStringWithFormat("[%*.*f]", 6, 2, 3.14159)},
        {"[pho]", NSStringWithFormat("[%.*s]", 3, std::string("photo.png"))},
        {"[photo.png]", NSStringWithFormat("[%.*s]", -1, std::string("photo.png"))},
        {"[(missing)]", NSStringWithFormat("[%*d]", 5)},
        {"[(missing)]", NSStringWithFormat("[%*d]")},
        {"[(width is not a number)] 7", NSStringWithFormat("[%*d] %d", "wide", 42, 7)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual);
    // A width beyond what a log line can use is cut down rather than padded out for ever.
    EXPECT_LT(NSStringWithFormat("%*d", 2147483647, 1).size(), 1024u);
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

TEST(NSLog, ControlCharactersFromOutsideAreEscapedSoTheyCannotForgeLinesOrDriveTheTerminal) {
    const struct {
        std::string outside;
        std::string logged;
    } cases[] = {
        {"photo.png\n2026-12-14 10:00:00.000 quillabrontexa[1] forged", "photo.png\\n2026-12-14 10:00:00.000 quillabrontexa[1] forged"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
        {"csi\xc2\x9b" "31m", "csi\\u009b31m"},
        {"raw csi \x9b" "31m", "raw csi \\x9b31m"},
        {"caf\xe9.jpg", "caf\\xe9.jpg"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"overlong \xc0\xaf and surrogate \xed\xa0\x80", "overlong \\xc0\\xaf and surrogate \\xed\\xa0\\x80"},
        {"gpj.\xe2\x80\xae" "evil.exe", "gpj.\\u202eevil.exe"},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad \xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "\\u202a\\u202b\\u202c\\u202d \\u2066\\u2067\\u2068\\u2069"},
        {"marks \xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "marks \\u200e\\u200f\\u061c"},
        {"lines \xe2\x80\xa8\xe2\x80\xa9", "lines \\u2028\\u2029"},
        {"Caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0ok \\n", "Caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0ok \\n"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.logged);
        NSLogCapture log;
        NSLog("Could not open \"%s\"", example.outside);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Could not open \"" + example.logged + "\""});
    }

    testing::internal::CaptureStderr();
    NSLog("name: %s", std::string("evil\nline"));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
    EXPECT_NE(written.find("name: evil\\nline\n"), std::string::npos) << written;
}
