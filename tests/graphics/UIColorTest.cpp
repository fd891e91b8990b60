#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"

namespace {

struct NamedColor {
    std::string name;
    UIColorPtr (*factory)();
    std::vector<CGFloat> components;
};

class NamedColorTest : public testing::TestWithParam<NamedColor> {};

TEST_P(NamedColorTest, HasThePlatformComponents) {
    const auto color = GetParam().factory();
    const auto cgColor = color->CGColor();
    ASSERT_EQ(CGColorGetNumberOfComponents(cgColor), GetParam().components.size());
    for (size_t i = 0; i < GetParam().components.size(); ++i) {
        EXPECT_DOUBLE_EQ(CGColorGetComponents(cgColor)[i], GetParam().components[i]) << "component " << i;
    }
    EXPECT_EQ(GetParam().factory(), color) << "named colours are shared";
}

INSTANTIATE_TEST_SUITE_P(
    Colors, NamedColorTest,
    testing::Values(NamedColor{"black", UIColor::blackColor, {0, 1}},
                    NamedColor{"darkGray", UIColor::darkGrayColor, {1.0 / 3, 1}},
                    NamedColor{"lightGray", UIColor::lightGrayColor, {2.0 / 3, 1}},
                    NamedColor{"white", UIColor::whiteColor, {1, 1}},
                    NamedColor{"gray", UIColor::grayColor, {0.5, 1}},
                    NamedColor{"clear", UIColor::clearColor, {0, 0}},
                    NamedColor{"red", UIColor::redColor, {1, 0, 0, 1}},
                    NamedColor{"green", UIColor::greenColor, {0, 1, 0, 1}},
                    NamedColor{"blue", UIColor::blueColor, {0, 0, 1, 1}},
                    NamedColor{"cyan", UIColor::cyanColor, {0, 1, 1, 1}},
                    NamedColor{"yellow", UIColor::yellowColor, {1, 1, 0, 1}},
                    NamedColor{"magenta", UIColor::magentaColor, {1, 0, 1, 1}},
                    NamedColor{"orange", UIColor::orangeColor, {1, 0.5, 0, 1}},
                    NamedColor{"purple", UIColor::purpleColor, {0.5, 0, 0.5, 1}},
                    NamedColor{"brown", UIColor::brownColor, {0.6, 0.4, 0.2, 1}}),
    [](const auto& test) { return test.param.name; });

struct ComponentCase {
    std::string name;
    UIColorPtr color;
    std::vector<CGFloat> rgba;
    bool hasWhite;
    std::vector<CGFloat> hsba;
};

class ColorComponentTest : public testing::TestWithParam<ComponentCase> {};

TEST_P(ColorComponentTest, AnswersEachSpace) {
    const auto& c = GetParam();
    CGFloat r = -1, g = -1, b = -1, a = -1;
    ASSERT_TRUE(c.color->getRed(&r, &g, &b, &a));
    const std::vector<CGFloat> rgba{r, g, b, a};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rgba[i], c.rgba[i], 1e-12) << "component " << i;

    CGFloat white = -1, alpha = -1;
    EXPECT_EQ(c.color->getWhite(&white, &alpha), c.hasWhite);
    if (c.hasWhite) {
        EXPECT_EQ(white, c.rgba[0]);
        EXPECT_EQ(alpha, c.rgba[3]);
    }

    CGFloat h = -1, s = -1, v = -1;
    ASSERT_TRUE(c.color->getHue(&h, &s, &v, &a));
    EXPECT_NEAR(h, c.hsba[0], 1e-12);
    EXPECT_NEAR(s, c.hsba[1], 1e-12);
    EXPECT_NEAR(v, c.hsba[2], 1e-12);
    EXPECT_EQ(a, c.hsba[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, ColorComponentTest,
    testing::Values(
        ComponentCase{"grey", UIColor::colorWithWhite(0.25, 0.5), {0.25, 0.25, 0.25, 0.5}, true, {0, 0, 0.25, 0.5}},
        ComponentCase{"orange", UIColor::orangeColor(), {1, 0.5, 0, 1}, false, {30.0 / 360, 1, 1, 1}},
        ComponentCase{"magenta", UIColor::magentaColor(), {1, 0, 1, 1}, false, {300.0 / 360, 1, 1, 1}},
        ComponentCase{"rgbBlack", UIColor::colorWithRed(0, 0, 0, 1), {0, 0, 0, 1}, false, {0, 0, 0, 1}},
        ComponentCase{"extendedRange", UIColor::colorWithRed(1.25, -0.5, 0.5, 0.75), {1.25, -0.5, 0.5, 0.75}, false,
                      {(-1.0 / 1.75 + 6) / 6, 1.4, 1.25, 0.75}},
        ComponentCase{"fromHue", UIColor::colorWithHue(0.6, 0.5, 0.8, 1), {0.4, 0.56, 0.8, 1}, false,
                      {0.6, 0.5, 0.8, 1}},
        ComponentCase{"hueWrapsAround", UIColor::colorWithHue(1, 1, 1, 1), {1, 0, 0, 1}, false, {0, 1, 1, 1}}),
    [](const auto& test) { return test.param.name; });

TEST(UIColorTest, AlphaVariantKeepsItsSpace) {
    const auto grey = UIColor::grayColor()->colorWithAlphaComponent(0.5);
    EXPECT_EQ(grey->CGColor()->components, std::vector<CGFloat>({0.5, 0.5}));
    const auto red = UIColor::redColor()->colorWithAlphaComponent(0.25);
    EXPECT_EQ(red->CGColor()->components, std::vector<CGFloat>({1, 0, 0, 0.25}));
}

TEST(UIColorTest, EqualityNeedsTheSameSpaceAndComponents) {
    EXPECT_TRUE(UIColor::colorWithWhite(0, 1)->isEqual(UIColor::blackColor()));
    EXPECT_FALSE(UIColor::colorWithRed(0, 0, 0, 1)->isEqual(UIColor::blackColor()));
    EXPECT_TRUE(UIColor::colorWithRed(1, 0.5, 0, 1)->isEqual(UIColor::orangeColor()));
    EXPECT_FALSE(UIColor::orangeColor()->isEqual(nullptr));
}

TEST(UIColorTest, DescriptionNamesTheSpace) {
    EXPECT_EQ(UIColor::grayColor()->description(), "UIExtendedGrayColorSpace 0.5 1");
    EXPECT_EQ(UIColor::orangeColor()->description(), "UIExtendedSRGBColorSpace 1 0.5 0 1");
}

TEST(UIColorTest, SetFillAndSetStrokeDrawInTheCurrentContext) {
    UIColor::redColor()->setFill();  // without a context: nothing happens
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 1), false, 1);
    const CGContextRef context = UIGraphicsGetCurrentContext();
    UIColor::blueColor()->setFill();
    UIColor::greenColor()->setStroke();
    CGContextFillRect(context, CGRectMake(0, 0, 2, 1));
    CGContextSetLineWidth(context, 1);
    CGContextMoveToPoint(context, 2, 0.5);
    CGContextAddLineToPoint(context, 3, 0.5);
    CGContextStrokePath(context);
    UIColor::whiteColor()->set();
    CGContextFillRect(context, CGRectMake(3, 0, 1, 1));
    const auto bitmap = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();
    EXPECT_EQ(std::memcmp(bitmap->data(), "\xff\0\0\xff\xff\0\0\xff\0\xff\0\xff\xff\xff\xff\xff", 16), 0);
}

}  // namespace
