#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/graphics/NSStringGeometry.h"

namespace {

// Compares the bits, so that -0 and 0 count as different.
void expectSamePoint(CGPoint expected, CGPoint actual, const std::string& text) {
    EXPECT_EQ(std::bit_cast<uint64_t>(expected.x), std::bit_cast<uint64_t>(actual.x)) << text;
    EXPECT_EQ(std::bit_cast<uint64_t>(expected.y), std::bit_cast<uint64_t>(actual.y)) << text;
}

}  // namespace

TEST(NSStringGeometry, WritesTheShortestExactDecimals) {
    const std::pair<CGPoint, const char*> cases[] = {
        {{12, 30.5}, "{12, 30.5}"},
        {{0, -0.0}, "{0, -0}"},
        {{0.1, 1.0 / 3}, "{0.1, 0.3333333333333333}"},
        {{5e-324, DBL_MAX}, "{5e-324, 1.7976931348623157e+308}"},
        {{-187.25, 1e21}, "{-187.25, 1e+21}"},
    };
    for (const auto& [point, text] : cases) {
        EXPECT_EQ(text, NSStringFromCGPoint(point));
        expectSamePoint(point, CGPointFromString(text), text);
    }
}

TEST(NSStringGeometry, RoundTripIsExactForRandomDoubles) {
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        const CGPoint point{std::bit_cast<double>(random()), std::bit_cast<double>(random())};
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
        const std::string text = NSStringFromCGPoint(point);
        expectSamePoint(point, CGPointFromString(text), text);
    }
}

TEST(NSStringGeometry, ReadsWhiteSpaceTolerantTextAndAnswersZeroOtherwise) {
    const std::pair<const char*, CGPoint> cases[] = {
        {"{1,2}", {1, 2}},
        {" {\t1.5 ,\n-2e3 } ", {1.5, -2000}},
        {"", {0, 0}},
        {"1, 2", {0, 0}},
        {"{1 2}", {0, 0}},
        {"{1, 2", {0, 0}},
        {"{1, 2} and more", {0, 0}},
        {"{x, 2}", {0, 0}},
        {"{1, 2, 3}", {0, 0}},
    };
    for (const auto& [text, point] : cases) expectSamePoint(point, CGPointFromString(text), text);
}
