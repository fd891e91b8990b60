#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/Gradient.h"
#include "tests/controls/ColorExpectations.h"

namespace {

const HSBColor colorA(0.1, 1, 1), colorB(0.2, 1, 1), colorC(0.3, 1, 1);

TEST(GradientTest, SortsThePairsByLocationKeepingTheOrderOfEqualOnes) {
    const Gradient gradient({colorA, colorB, colorC}, {1, 0, 0.5});
    EXPECT_EQ(gradient.colors(), (std::vector<HSBColor>{colorB, colorC, colorA}));
    EXPECT_EQ(gradient.locations(), (std::vector<CGFloat>{0, 0.5, 1}));

    const Gradient ties({colorA, colorB, colorC}, {0.5, 0, 0.5});
    EXPECT_EQ(ties.colors(), (std::vector<HSBColor>{colorB, colorA, colorC}));
}

TEST(GradientTest, DropsTheSurplusOfTheLongerList) {
    EXPECT_EQ(Gradient({colorA, colorB, colorC}, {0, 1}).colors().size(), 2u);
    const Gradient fewerColors({colorA}, {0.3, 0.6});
    EXPECT_EQ(fewerColors.locations(), (std::vector<CGFloat>{0.3}));
}

struct ColorAtCase {
    const char* name;
    HSBColor first;
    HSBColor last;
    CGFloat location;
    HSBColor expected;
};

class GradientColorAtTest : public testing::TestWithParam<ColorAtCase> {};

TEST_P(GradientColorAtTest, BlendsTheSegmentFollowingTheHueDirectionRule) {
    const Gradient gradient({GetParam().first, GetParam().last}, {0, 1});
    expectColorNear(gradient.color(GetParam().location), GetParam().expected);
}

constexpr CGFloat notANumber = std::numeric_limits<CGFloat>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, GradientColorAtTest,
    testing::Values(
        // The hue falls from a colour stop, so the fraction 0.25 becomes 0.75.
        ColorAtCase{"fallingHueFlips", {0.5, 1, 1}, {0.3, 1, 1}, 0.25, {0.45, 1, 1}},
        ColorAtCase{"risingHueKeeps", {0.3, 1, 1}, {0.5, 1, 1}, 0.25, {0.35, 1, 1}},
        // The hue falls from white, but a grey start never flips.
        ColorAtCase{"greyStartKeeps", HSBColor::white, {0.99, 1, 1}, 0.5, {0.995, 0.5, 1}},
        ColorAtCase{"intoBlack", {0.01, 1, 1}, HSBColor::black, 0.25, {0.0075, 1, 0.75}},
        ColorAtCase{"lastStopExactly", {0.01, 1, 1}, HSBColor::black, 1, HSBColor::black},
        ColorAtCase{"atFirstStop", {0.4, 0.2, 0.9}, HSBColor::black, 0, {0.4, 0.2, 0.9}},
        ColorAtCase{"belowFirstStop", {0.4, 0.2, 0.9}, HSBColor::black, -3, {0.4, 0.2, 0.9}},
        ColorAtCase{"aboveLastStop", {0.4, 0.2, 0.9}, HSBColor::black, 7, HSBColor::black},
        ColorAtCase{"notANumber", {0.4, 0.2, 0.9}, HSBColor::black, notANumber, {0.4, 0.2, 0.9}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GradientTest, PicksTheFirstSegmentThatReachesTheLocation) {
    const Gradient gradient({colorA, colorB, colorC}, {0, 0.5, 0.5});
    EXPECT_EQ(gradient.color(0.5), colorB);
    const Gradient single({colorC}, {0.5});
    EXPECT_EQ(single.color(0.2), colorC);
    EXPECT_EQ(single.color(0.9), colorC);
}

TEST(GradientTest, AnEmptyGradientAnswersBlack) {
    EXPECT_EQ(Gradient({}, {}).color(0.5), HSBColor::black);
}

}  // namespace
