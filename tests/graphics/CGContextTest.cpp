#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "tests/graphics/PixelFixtures.h"

namespace {

// Pixels are blue, green, red, alpha in memory.
struct Pixel {
    int b, g, r, a;
};

Pixel PixelAt(const CGContextRef& context, size_t x, size_t y) {
    const auto image = CGBitmapContextCreateImage(context);
    const uint8_t* p = image->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void ExpectPixelNear(const Pixel& actual, const Pixel& expected, int tolerance = 1) {
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << "blue " << actual.b << " vs " << expected.b;
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << "green " << actual.g << " vs " << expected.g;
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << "red " << actual.r << " vs " << expected.r;
    EXPECT_LE(std::abs(actual.a - expected.a), tolerance) << "alpha " << actual.a << " vs " << expected.a;
}

CGContextRef RedContext(size_t width, size_t height, CGFloat scale = 1) {
    auto context = CGBitmapContextCreate(width, height, false, scale);
    CGContextSetFillColorWithColor(context, UIColor::redColor()->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, width / scale, height / scale));
    return context;
}

class ClearStrokeTest : public testing::TestWithParam<CGFloat> {};

TEST_P(ClearStrokeTest, ZeroLengthRoundStrokeClearsADisc) {
    const CGFloat scale = GetParam();
    const auto context = RedContext(static_cast<size_t>(60 * scale), static_cast<size_t>(60 * scale), scale);
    CGContextSetBlendMode(context, kCGBlendModeClear);
    CGContextSetLineWidth(context, 30);
    CGContextSetLineCap(context, kCGLineCapRound);
    CGContextMoveToPoint(context, 30, 30);
    CGContextAddLineToPoint(context, 30, 30);
    CGContextStrokePath(context);

    // A pixel whose whole square lies within the radius is cleared, one wholly outside is kept.
    const auto device = [scale](CGFloat points) { return static_cast<size_t>(points * scale); };
    EXPECT_EQ(PixelAt(context, device(30), device(30)).a, 0);
    EXPECT_EQ(PixelAt(context, device(30 + 13.5), device(30)).a, 0);
    EXPECT_EQ(PixelAt(context, device(30), device(30 - 14)).a, 0);
    EXPECT_EQ(PixelAt(context, device(30 + 16.5), device(30)).a, 255);
    EXPECT_EQ(PixelAt(context, device(30 + 11), device(30 + 11)).a, 255);
    EXPECT_EQ(PixelAt(context, device(30 - 16.5), device(30)).a, 255);
}

INSTANTIATE_TEST_SUITE_P(Scales, ClearStrokeTest, testing::Values(1.0, 3.0));

struct BlendCase {
    std::string name;
    CGBlendMode mode;
    Pixel expected;  // half-transparent blue drawn over opaque red
};

class BlendModeTest : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendModeTest, CompositesOnlyInsideTheShape) {
    const auto context = RedContext(8, 8);
    CGContextSetBlendMode(context, GetParam().mode);
    CGContextSetFillColorWithColor(context, UIColor::colorWithRed(0, 0, 1, 0.5)->CGColor());
    CGContextFillRect(context, CGRectMake(2, 2, 4, 4));
    ExpectPixelNear(PixelAt(context, 3, 3), GetParam().expected);
    ExpectPixelNear(PixelAt(context, 0, 0), {0, 0, 255, 255}, 0);
    ExpectPixelNear(PixelAt(context, 7, 7), {0, 0, 255, 255}, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModeTest,
    testing::Values(BlendCase{"normal", kCGBlendModeNormal, {128, 0, 127, 255}},
                    BlendCase{"clear", kCGBlendModeClear, {0, 0, 0, 0}},
                    BlendCase{"copy", kCGBlendModeCopy, {128, 0, 0, 128}},
                    BlendCase{"sourceIn", kCGBlendModeSourceIn, {128, 0, 0, 128}},
                    BlendCase{"destinationIn", kCGBlendModeDestinationIn, {0, 0, 128, 128}},
                    BlendCase{"destinationOver", kCGBlendModeDestinationOver, {0, 0, 255, 255}},
                    BlendCase{"xor", kCGBlendModeXOR, {0, 0, 128, 128}},
                    BlendCase{"plusLighter", kCGBlendModePlusLighter, {128, 0, 255, 255}}),
    [](const auto& test) { return test.param.name; });

TEST(CGContextTest, UnboundedModeStrokeLeavesTheRestAlone) {
    const auto context = RedContext(20, 20);
    CGContextSetBlendMode(context, kCGBlendModeDestinationIn);
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithWhite(1, 0.5)->CGColor());
    CGContextSetLineWidth(context, 4);
    CGContextMoveToPoint(context, 0, 10);
    CGContextAddLineToPoint(context, 20, 10);
    CGContextStrokePath(context);
    ExpectPixelNear(PixelAt(context, 5, 9), {0, 0, 128, 128});
    ExpectPixelNear(PixelAt(context, 5, 2), {0, 0, 255, 255}, 0);
}

TEST(CGContextTest, GlobalAlphaAppliesToFillsStrokesAndImages) {
    auto opaqueWhite = CGImage::create(4, 4);
    std::memset(opaqueWhite->mutableData(), 255, 4 * 4 * 4);
    const auto context = CGBitmapContextCreate(30, 10, false);
    CGContextSetAlpha(context, 0.5);
    CGContextSetFillColorWithColor(context, UIColor::whiteColor()->CGColor());
    CGContextSetStrokeColorWithColor(context, UIColor::whiteColor()->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, 10, 10));
    CGContextSetLineWidth(context, 10);
    CGContextMoveToPoint(context, 10, 5);
    CGContextAddLineToPoint(context, 20, 5);
    CGContextStrokePath(context);
    CGContextDrawImage(context, CGRectMake(20, 0, 10, 10), opaqueWhite);
    for (size_t x : {5u, 15u, 25u}) ExpectPixelNear(PixelAt(context, x, 5), {128, 128, 128, 128});
}

// A bitmap may be taller than cairo or an int can take (a decoder's or a filter's output); it is
// then drawn as nothing, never cut down to the height that a narrowing conversion would leave.
TEST(CGContextTest, ABitmapTooTallForCairoIsNotDrawnAtAll) {
    uint8_t white[4] = {255, 255, 255, 255};
    for (const size_t height : {size_t{32768}, (size_t{1} << 32) + 1}) {
        SCOPED_TRACE(height);
        // Every row but the first lies past the four bytes; nothing may read them.
        const auto tall = CGImage::adopt(white, 1, height, 4, kPremultipliedBGRA, nullptr, nullptr);
        ASSERT_NE(tall, nullptr);
        const auto context = CGBitmapContextCreate(1, 1, false);
        CGContextDrawImage(context, CGRectMake(0, 0, 1, 1), tall);
        ExpectPixelNear(PixelAt(context, 0, 0), {0, 0, 0, 0}, 0);
    }
}

TEST(CGContextTest, RestoreBringsBackEverySetting) {
    const auto context = CGBitmapContextCreate(30, 30, false, 3);
    CGContextTranslateCTM(context, 1, 2);
    CGContextSetFillColorWithColor(context, UIColor::blueColor()->CGColor());
    CGContextSaveGState(context);
    CGContextScaleCTM(context, 2, 2);
    CGContextSetFillColorWithColor(context, UIColor::redColor()->CGColor());
    CGContextSetAlpha(context, 0.25);
    CGContextSetBlendMode(context, kCGBlendModeClear);
    CGContextClipToRect(context, CGRectMake(0, 0, 1, 1));
    CGContextClipToMask(context, CGRectMake(0, 0, 1, 1), CGImage::create(1, 1));
    CGContextRestoreGState(context);

    EXPECT_EQ(CGContextGetCTM(context), CGAffineTransformMakeTranslation(1, 2));
    CGContextFillRect(context, CGRectMake(0, 0, 8, 7));
    ExpectPixelNear(PixelAt(context, 26, 26), {255, 0, 0, 255}, 0);
    ExpectPixelNear(PixelAt(context, 2, 2), {0, 0, 0, 0}, 0);
}

TEST(CGContextTest, CTMExcludesTheContextScale) {
    const auto context = CGBitmapContextCreate(30, 30, false, 3);
    EXPECT_TRUE(CGAffineTransformIsIdentity(CGContextGetCTM(context)));
    CGContextTranslateCTM(context, 10, 20);
    CGContextScaleCTM(context, 2, -1);
    EXPECT_EQ(CGContextGetCTM(context), CGAffineTransformMake(2, 0, 0, -1, 10, 20));
    // A singular transform draws nothing and breaks nothing once restored.
    CGContextSaveGState(context);
    CGContextScaleCTM(context, 0, 1);
    CGContextFillRect(context, CGRectMake(-5, -5, 50, 50));
    CGContextRestoreGState(context);
    EXPECT_EQ(PixelAt(context, 15, 15).a, 0);
    CGContextFillRect(context, CGRectMake(-5, 10, 5, 10));
    EXPECT_EQ(PixelAt(context, 15, 15).a, 255);
}

struct MaskCase {
    std::string name;
    uint32_t bitmapInfo;
};

class ClipToMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(ClipToMaskTest, MaskRowsComeInDrawImageOrder) {
    // The mask's first two rows are white and opaque, the others black, transparent where the mask
    // has alpha. CGContextDrawImage's orientation puts the first rows at the bottom of a context
    // whose y grows downwards.
    const bool opaqueMask = GetParam().bitmapInfo == kOpaqueBGRA;
    auto mask = CGImage::create(4, 4, GetParam().bitmapInfo);
    for (size_t i = 0; i < 4 * 4 * 4; ++i) {
        const bool firstRows = i < 2 * 4 * 4, alphaByte = i % 4 == 3;
        mask->mutableData()[i] = firstRows || (opaqueMask && alphaByte) ? 255 : 0;
    }
    const auto context = CGBitmapContextCreate(8, 8, false);
    CGContextClipToMask(context, CGRectMake(0, 0, 8, 8), mask);
    CGContextSetFillColorWithColor(context, UIColor::greenColor()->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, 8, 8));
    ExpectPixelNear(PixelAt(context, 3, 7), {0, 255, 0, 255}, 0);
    ExpectPixelNear(PixelAt(context, 3, 0), {0, 0, 0, 0}, 0);
}

INSTANTIATE_TEST_SUITE_P(Masks, ClipToMaskTest,
                         testing::Values(MaskCase{"alpha", kPremultipliedBGRA},
                                         MaskCase{"luminance", kOpaqueBGRA}),
                         [](const auto& test) { return test.param.name; });

TEST(CGContextTest, MaskCoverageMixesOldAndNewPixels) {
    auto halfMask = CGImage::create(1, 1);
    halfMask->mutableData()[3] = 128;
    const auto context = RedContext(60, 60);
    CGContextClipToMask(context, CGRectMake(0, 0, 60, 60), halfMask);
    CGContextSetFillColorWithColor(context, UIColor::greenColor()->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, 10, 10));
    ExpectPixelNear(PixelAt(context, 5, 5), {0, 128, 127, 255});

    // The clear mode under a mask clears by the mask's coverage, still only inside the stroke.
    CGContextSetBlendMode(context, kCGBlendModeClear);
    CGContextSetLineWidth(context, 30);
    CGContextSetLineCap(context, kCGLineCapRound);
    CGContextMoveToPoint(context, 30, 30);
    CGContextAddLineToPoint(context, 30, 30);
    CGContextStrokePath(context);
    ExpectPixelNear(PixelAt(context, 30, 30), {0, 0, 127, 127});
    ExpectPixelNear(PixelAt(context, 50, 50), {0, 0, 255, 255}, 0);
}

TEST(CGContextTest, OpaqueContextsMakeOpaqueBitmaps) {
    const auto opaque = CGBitmapContextCreate(4, 4, true);
    CGContextClearRect(opaque, CGRectMake(0, 0, 2, 2));
    const auto bitmap = CGBitmapContextCreateImage(opaque);
    EXPECT_EQ(bitmap->bitmapInfo(), kOpaqueBGRA);
    ExpectPixelNear(PixelAt(opaque, 0, 0), {0, 0, 0, 255}, 0);
    EXPECT_EQ(CGBitmapContextCreateImage(CGBitmapContextCreate(4, 4, false))->bitmapInfo(), kPremultipliedBGRA);
    EXPECT_EQ(CGBitmapContextCreate(0, 4, false), nullptr);
}

TEST(CGContextTest, DrawingCallsKeepTheCurrentPath) {
    const auto context = CGBitmapContextCreate(20, 10, false);
    CGContextAddRect(context, CGRectMake(0, 0, 5, 5));
    CGContextFillRect(context, CGRectMake(10, 0, 5, 5));
    CGContextDrawImage(context, CGRectMake(15, 0, 5, 5), RandomPremultipliedImage(2, 2, 3));
    CGContextFillPath(context);
    EXPECT_EQ(PixelAt(context, 2, 2).a, 255);
    EXPECT_EQ(PixelAt(context, 7, 2).a, 0);
}

}  // namespace
