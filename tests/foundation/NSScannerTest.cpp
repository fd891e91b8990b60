#include <gtest/gtest.h>

#include <climits>

#include "platform/foundation/NSScanner.h"

TEST(NSScanner, ScanHexLongLongFollowsThePlatform) {
    constexpr unsigned long long untouched = 12345;
    struct Case {
        const char* text;
        bool found;
        unsigned long long value;
        size_t location;
    };
    const Case cases[] = {
        {"ff", true, 0xff, 2},
        {"  0x1A2b zz", true, 0x1a2b, 8},
        {"\t\n 7fG", true, 0x7f, 5},
        {"0X10", true, 0x10, 4},
        {"0x", true, 0, 1},  // the '0' is the number; the scan stops in front of the 'x'
        {"0xg", true, 0, 1},
        {"ffffffffffffffff", true, ULLONG_MAX, 16},
        {"ffffffffffffffffff", true, ULLONG_MAX, 18},  // overflow, and every digit consumed
        {"10000000000000000", true, ULLONG_MAX, 17},
        {"", false, untouched, 0},
        {"g", false, untouched, 0},
        {"   ", false, untouched, 0},
        {"x1", false, untouched, 0},
    };
    for (const Case& c : cases) {
        const auto scanner = NSScanner::scannerWithString(c.text);
        unsigned long long value = untouched;
        EXPECT_EQ(c.found, scanner->scanHexLongLong(&value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.location, scanner->scanLocation()) << c.text;
    }
}

TEST(NSScanner, ContinuesFromWhereTheLastScanStopped) {
    const auto scanner = NSScanner::scannerWithString("a0 0xB1 z");
    unsigned long long value = 0;
    ASSERT_TRUE(scanner->scanHexLongLong(&value));
    EXPECT_EQ(0xa0u, value);
    ASSERT_TRUE(scanner->scanHexLongLong(nullptr));
    EXPECT_EQ(7u, scanner->scanLocation());
    EXPECT_FALSE(scanner->scanHexLongLong(&value));
    EXPECT_EQ(7u, scanner->scanLocation());
}
