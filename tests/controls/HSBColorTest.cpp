#include <gtest/gtest.h>

#include "controls/ClosedRange.h"
#include "controls/HSBColor.h"
#include "tests/controls/ColorExpectations.h"

namespace {

TEST(HSBColorTest, BlackAndWhiteKeepTheValuesTheGradientRuleLooksAt) {
    EXPECT_EQ(HSBColor::white, HSBColor(1, 0, 1));
    EXPECT_EQ(HSBColor::black, HSBColor(0, 1, 0));
    EXPECT_TRUE(HSBColor::white.isGrayscale());
    EXPECT_FALSE(HSBColor::black.isGrayscale());
    EXPECT_TRUE(HSBColor(0.4, 0, 0.2).isGrayscale());
}

TEST(HSBColorTest, InterpolationRunsFromTheSmallerToTheLargerValueEitherWayRound) {
    const HSBColor a(0.2, 0.4, 1), b(0.6, 0.8, 1);
    expectColorNear(a.interpolated(b, 0.25), {0.3, 0.5, 1});
    expectColorNear(b.interpolated(a, 0.25), {0.3, 0.5, 1});
    expectColorNear(b.interpolated(a, 0), {0.2, 0.4, 1});
    expectColorNear(a.interpolated(b, 1), {0.6, 0.8, 1});
}

struct PlatformConversion {
    const char* name;
    UIColorPtr color;
    HSBColor expected;
};

class HSBColorFromUIColorTest : public testing::TestWithParam<PlatformConversion> {};

TEST_P(HSBColorFromUIColorTest, TakesThePlatformsHueSaturationAndBrightness) {
    expectColorNear(HSBColor(GetParam().color), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, HSBColorFromUIColorTest,
    testing::Values(PlatformConversion{"red", UIColor::redColor(), {0, 1, 1}},
                    PlatformConversion{"blue", UIColor::blueColor(), {2.0 / 3, 1, 1}},
                    PlatformConversion{"grey", UIColor::colorWithWhite(0.4, 1), {0, 0, 0.4}},
                    PlatformConversion{"translucentCyan", UIColor::colorWithRed(0, 0.5, 0.5, 0.3), {0.5, 1, 0.5}},
                    PlatformConversion{"none", nullptr, {0, 1, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HSBColorTest, ThePlatformColourIsAlwaysOpaqueAndRoundTrips) {
    const HSBColor translucentGrey(UIColor::colorWithWhite(0.7, 0.2));
    EXPECT_TRUE(translucentGrey.isGrayscale());
    const auto color = UIColorWithHSBColor(translucentGrey);
    CGFloat alpha = 0;
    ASSERT_TRUE(color->getRed(nullptr, nullptr, nullptr, &alpha));
    EXPECT_EQ(alpha, 1);
    const HSBColor violet(0.8, 0.6, 0.9);
    expectColorNear(HSBColor(UIColorWithHSBColor(violet)), violet);
}

TEST(ClosedRangeTest, ClampsIntoTheRange) {
    const ClosedRange<CGFloat> range{0, 100};
    EXPECT_EQ(range.clamp(-5), 0);
    EXPECT_EQ(range.clamp(250), 100);
    EXPECT_EQ(range.clamp(42), 42);
    EXPECT_EQ(range.clamp(100), 100);
}

}  // namespace
