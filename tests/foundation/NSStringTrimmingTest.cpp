#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/foundation/NSStringTrimming.h"

namespace {

TEST(NSStringTrimming, TakesWhiteSpaceAndLineBreaksOffBothEndsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"word", "word"},
        {"  two words \t\n", "two words"},
        {"\r\n\v\f", ""},
        {"\u00a0\u2003caf\u00e9\u3000\u2029", "caf\u00e9"},
        {"\u0085line\u2028", "line"},
        // Invisible but not white space: the zero-width space stays, as the platform keeps it.
        {"\u200b", "\u200b"},
        {"\xff  broken ", "\xff  broken "},
    };
    for (const auto& [text, trimmed] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NSStringByTrimmingWhitespaceAndNewlines(text), trimmed);
    }
}

}  // namespace
