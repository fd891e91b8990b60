#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "editor/BlurGeometry.h"
#include "editor/UIImageEffects.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/PixelBufferPool.h"

namespace {

struct Pixel {
    int b, g, r, a;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A picture of random, validly premultiplied pixels; with opaque set every alpha is 255 and the
// bitmap says it has no alpha.
UIImagePtr randomPicture(size_t pixelWidth, size_t pixelHeight, CGFloat scale, bool opaque, unsigned seed) {
    auto bitmap = CGImage::create(pixelWidth, pixelHeight, opaque ? kOpaqueBGRA : kPremultipliedBGRA);
    std::mt19937 random(seed);
    for (size_t y = 0; y < pixelHeight; ++y) {
        uint8_t* row = bitmap->mutableData() + y * bitmap->bytesPerRow();
        for (size_t x = 0; x < pixelWidth; ++x) {
            const int alpha = opaque ? 255 : static_cast<int>(random() % 256);
            for (int channel = 0; channel < 3; ++channel) row[x * 4 + channel] = static_cast<uint8_t>(random() % (alpha + 1));
            row[x * 4 + 3] = static_cast<uint8_t>(alpha);
        }
    }
    return UIImage::imageWithCGImage(bitmap, scale);
}

std::vector<Pixel> pixelsOf(const CGImageRef& image) {
    std::vector<Pixel> pixels;
    for (size_t y = 0; y < image->height(); ++y) {
        for (size_t x = 0; x < image->width(); ++x) {
            const uint8_t* p = image->pixel(x, y);
            pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return pixels;
}

// The effect written the obvious way: three edge-extended box passes, then the integer matrix.
std::vector<Pixel> referenceEffect(const CGImageRef& image, int box, const std::array<int16_t, 16>& matrix) {
    const int width = static_cast<int>(image->width()), height = static_cast<int>(image->height());
    std::vector<Pixel> pixels = pixelsOf(image);
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Pixel> blurred(pixels.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int sums[4] = {0, 0, 0, 0};
                for (int dy = -box / 2; dy <= box / 2; ++dy) {
                    for (int dx = -box / 2; dx <= box / 2; ++dx) {
                        const Pixel& p = pixels[std::clamp(y + dy, 0, height - 1) * width + std::clamp(x + dx, 0, width - 1)];
                        sums[0] += p.b, sums[1] += p.g, sums[2] += p.r, sums[3] += p.a;
                    }
                }
                const int area = box * box;
                blurred[y * width + x] = {(sums[0] + area / 2) / area, (sums[1] + area / 2) / area,
                                          (sums[2] + area / 2) / area, (sums[3] + area / 2) / area};
            }
        }
        pixels = blurred;
    }
    for (Pixel& p : pixels) {
        const int source[4] = {p.b, p.g, p.r, p.a};
        int out[4];
        for (int destination = 0; destination < 4; ++destination) {
            int sum = 0;
            for (int s = 0; s < 4; ++s) sum += source[s] * matrix[s * 4 + destination];
            out[destination] = std::clamp(sum / 256, 0, 255);
        }
        p = {out[0], out[1], out[2], out[3]};
    }
    return pixels;
}

// A solid colour laid over a premultiplied pixel with normal blending, to within rounding.
void expectTintedOver(const Pixel& under, const Pixel& actual, double white, double alpha) {
    const double tint = white * alpha * 255;
    const double keep = 1 - alpha;
    EXPECT_NEAR(tint + under.b * keep, actual.b, 1.01);
    EXPECT_NEAR(tint + under.g * keep, actual.g, 1.01);
    EXPECT_NEAR(tint + under.r * keep, actual.r, 1.01);
    EXPECT_NEAR(alpha * 255 + under.a * keep, actual.a, 1.01);
}

}  // namespace

TEST(UIImageEffects, LightEffectMatchesThreeBoxPassesAndTheMatrix) {
    for (const bool opaque : {false, true}) {
        const UIImagePtr picture = randomPicture(14, 10, 2, opaque, opaque ? 7 : 8);
        const UIImagePtr result = UIImageEffects::imageByApplyingLightEffectToImage(picture, nullptr, 2);
        ASSERT_TRUE(result);
        EXPECT_EQ(picture->size(), result->size());
        EXPECT_EQ(2, result->scale());
        EXPECT_EQ(referenceEffect(picture->CGImage(), 5, saturationMatrix(1.8)), pixelsOf(result->CGImage()))
            << (opaque ? "opaque" : "with alpha");
    }
}

TEST(UIImageEffects, TintIsLaidOverTheWholeBlurredPicture) {
    const UIImagePtr picture = randomPicture(9, 6, 1, false, 3);
    const UIImagePtr result =
        UIImageEffects::imageByApplyingLightEffectToImage(picture, UIColor::colorWithWhite(1.0, 0.3), 5);
    ASSERT_TRUE(result);
    const auto under = referenceEffect(picture->CGImage(), 5, saturationMatrix(1.8));
    const auto actual = pixelsOf(result->CGImage());
    for (size_t i = 0; i < actual.size(); ++i) expectTintedOver(under[i], actual[i], 1.0, 0.3);
}

TEST(UIImageEffects, WithoutBlurOrSaturationChangeThePictureIsRedrawnUnchangedAndTheMaskIgnored) {
    const UIImagePtr picture = randomPicture(12, 9, 3, false, 11);
    const UIImagePtr clearMask = UIImage::imageWithCGImage(CGImage::create(12, 9), 3);
    const UIImagePtr plain = UIImageEffects::imageByApplyingBlurToImage(picture, 0, nullptr, 1.0, clearMask);
    ASSERT_TRUE(plain);
    EXPECT_EQ(pixelsOf(picture->CGImage()), pixelsOf(plain->CGImage()));

    const UIImagePtr tinted =
        UIImageEffects::imageByApplyingBlurToImage(picture, 1e-9, UIColor::colorWithWhite(0.0, 0.5), 1.0, clearMask);
    ASSERT_TRUE(tinted);
    const auto under = pixelsOf(picture->CGImage());
    const auto actual = pixelsOf(tinted->CGImage());
    for (size_t i = 0; i < actual.size(); ++i) expectTintedOver(under[i], actual[i], 0.0, 0.5);
}

TEST(UIImageEffects, SaturationChangeAloneRunsOnlyTheMatrix) {
    const UIImagePtr picture = randomPicture(5, 4, 1, true, 5);
    const UIImagePtr result = UIImageEffects::imageByApplyingBlurToImage(picture, 0, nullptr, -1.0, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(referenceEffect(picture->CGImage(), 1, saturationMatrix(-1.0)), pixelsOf(result->CGImage()));
}

TEST(UIImageEffects, MaskLetsTheEffectThroughOnlyWhereItIsOpaque) {
    const UIImagePtr picture = randomPicture(6, 4, 1, true, 9);
    auto maskBitmap = CGImage::create(6, 4);
    // The mask is drawn through the same flipped transform as the picture, so its first row, the
    // only opaque one, covers the picture's first row.
    for (size_t x = 0; x < 6; ++x) maskBitmap->mutableData()[x * 4 + 3] = 255;
    const UIImagePtr mask = UIImage::imageWithCGImage(maskBitmap, 1);
    const UIImagePtr result = UIImageEffects::imageByApplyingBlurToImage(picture, 3, nullptr, 1.8, mask);
    ASSERT_TRUE(result);
    const auto effect = referenceEffect(picture->CGImage(), blurBoxSize(3), saturationMatrix(1.8));
    const auto original = pixelsOf(picture->CGImage());
    const auto actual = pixelsOf(result->CGImage());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(i < 6 ? effect[i] : original[i], actual[i]) << i;
}

TEST(UIImageEffects, OpaqueContextForBitmapsWithoutAlphaAndAWhiteVeilOverTransparentMargins) {
    const UIImagePtr opaque = UIImageEffects::imageByApplyingLightEffectToImage(randomPicture(8, 8, 1, true, 1), nullptr, 2);
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->CGImage()->hasAlpha());

    auto bitmap = CGImage::create(40, 10);  // transparent apart from a grey square on the left
    for (size_t y = 0; y < 10; ++y)
        for (size_t x = 0; x < 10; ++x)
            for (int c = 0; c < 4; ++c) bitmap->mutableData()[y * bitmap->bytesPerRow() + x * 4 + c] = c == 3 ? 255 : 128;
    const UIImagePtr veiled =
        UIImageEffects::imageByApplyingLightEffectToImage(UIImage::imageWithCGImage(bitmap, 1), UIColor::colorWithWhite(1, 0.3), 2);
    ASSERT_TRUE(veiled);
    EXPECT_TRUE(veiled->CGImage()->hasAlpha());
    const uint8_t* margin = veiled->CGImage()->pixel(35, 5);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(76.5, margin[c], 1.0) << "channel " << c;
}

TEST(UIImageEffects, RefusedPicturesGiveNilAndOneLogLine) {
    const UIImagePtr fine = randomPicture(4, 4, 1, true, 2);
    const UIImagePtr withoutBitmap = UIImage::imageWithCIImage(nullptr, CGSizeMake(10, 10));
    struct Case {
        UIImagePtr picture;
        UIImagePtr mask;
        std::string expectedStart;
    };
    const Case cases[] = {
        {UIImage::imageWithCGImage(CGImage::create(1, 600), 2), nullptr,
         "*** error: invalid size: (0.50 x 300.00). Both dimensions must be >= 1: <UIImage:"},
        {nullptr, nullptr, "*** error: invalid size: (0.00 x 0.00). Both dimensions must be >= 1: (null)"},
        {withoutBitmap, nullptr, "*** error: inputImage must be backed by a CGImage: <UIImage:"},
        {fine, withoutBitmap, "*** error: effectMaskImage must be backed by a CGImage: <UIImage:"},
    };
    for (const Case& c : cases) {
        NSLogCapture log;
        EXPECT_FALSE(UIImageEffects::imageByApplyingBlurToImage(c.picture, 12, nullptr, 1.8, c.mask));
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_EQ(0u, log.lines()[0].find(c.expectedStart)) << log.lines()[0];
    }
}

TEST(UIImageEffects, TintPresetKeepsTheColourAtAlphaPointSix) {
    const UIImagePtr picture = randomPicture(4, 4, 1, true, 4);
    const UIImagePtr grey = UIImageEffects::imageByApplyingTintEffectWithColor(UIColor::colorWithWhite(1, 1), picture);
    const UIImagePtr blue = UIImageEffects::imageByApplyingTintEffectWithColor(UIColor::colorWithRed(0, 0, 1, 1), picture);
    ASSERT_TRUE(grey && blue);
    const auto under = referenceEffect(picture->CGImage(), blurBoxSize(20), saturationMatrix(-1.0));
    const auto greyPixels = pixelsOf(grey->CGImage());
    for (size_t i = 0; i < greyPixels.size(); ++i) expectTintedOver(under[i], greyPixels[i], 1.0, 0.6);
    const uint8_t* bluePixel = blue->CGImage()->pixel(0, 0);
    EXPECT_NEAR(0.6 * 255 + under[0].b * 0.4, bluePixel[0], 1.01);
    EXPECT_NEAR(under[0].r * 0.4, bluePixel[2], 1.01);
}

// Without a mask the effect is composed in memory instead of in an image context; it must give the
// context's bytes exactly, for pictures with and without alpha, widths that are no multiple of the
// vector width, every kind of tint, and blur or saturation alone.
TEST(UIImageEffects, ComposedEffectEqualsTheEffectDrawnInAContext) {
    struct Case {
        size_t width, height;
        CGFloat scale;
        bool opaque;
        CGFloat radius;
        CGFloat saturation;
        std::shared_ptr<UIColor> tint;
    };
    const Case cases[] = {
        {45, 31, 3, true, 12, 1.8, UIColor::colorWithWhite(1.0, 0.3)},
        {45, 31, 3, false, 12, 1.8, UIColor::colorWithWhite(1.0, 0.3)},
        {1, 1, 1, false, 2, 1.8, UIColor::colorWithWhite(0.11, 0.73)},
        {13, 7, 2, false, 5, -1.0, UIColor::colorWithRed(0.9, 0.2, 0.5, 0.6)},
        {13, 7, 2, true, 5, -1.0, UIColor::colorWithRed(0.9, 0.2, 0.5, 0.6)},
        {67, 9, 1, false, 20, 1.8, nullptr},
        {67, 9, 1, true, 20, 1.8, nullptr},
        {30, 17, 2, false, 0, 1.8, UIColor::colorWithWhite(0.97, 0.82)},
        {30, 17, 2, true, 3, 1.0, UIColor::colorWithRed(0, 1, 0, 1)},
        {30, 17, 2, false, 3, 1.0, UIColor::colorWithRed(0.2, 0.4, 0.6, 0)},
        // Full-screen on the tall phone at scale 3 splits the passes over the worker threads.
        {1125, 203, 3, false, 12, 1.8, UIColor::colorWithWhite(1.0, 0.3)},
    };
    unsigned seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " @" << c.scale << (c.opaque ? " opaque" : "")
                                        << " radius " << c.radius << " saturation " << c.saturation);
        const UIImagePtr picture = randomPicture(c.width, c.height, c.scale, c.opaque, seed++);
        const UIImagePtr composed = UIImageEffects::imageByApplyingBlurToImage(picture, c.radius, c.tint, c.saturation, nullptr);
        const UIImagePtr drawn = UIImageEffects::imageByDrawingBlurOfImage(picture, c.radius, c.tint, c.saturation, nullptr);
        ASSERT_TRUE(composed && composed->CGImage());
        ASSERT_TRUE(drawn && drawn->CGImage());
        EXPECT_EQ(drawn->size(), composed->size());
        EXPECT_EQ(drawn->scale(), composed->scale());
        EXPECT_EQ(drawn->CGImage()->bitmapInfo(), composed->CGImage()->bitmapInfo());
        EXPECT_EQ(pixelsOf(drawn->CGImage()), pixelsOf(composed->CGImage()));
    }
}

// Calls one after another reuse their memory instead of mapping fresh pages each time.
TEST(UIImageEffects, RepeatedEffectsReuseTheirMemory) {
    const UIImagePtr picture = randomPicture(600, 400, 2, true, 3);
    const auto tint = UIColor::colorWithWhite(1.0, 0.3);
    UIImageEffects::imageByApplyingLightEffectToImage(picture, tint, 12);
    const size_t idleAfterFirst = PixelBufferPool::shared().idleBlocks();
    for (int call = 0; call < 5; ++call) UIImageEffects::imageByApplyingLightEffectToImage(picture, tint, 12);
    EXPECT_GE(idleAfterFirst, 2u);
    EXPECT_EQ(idleAfterFirst, PixelBufferPool::shared().idleBlocks());
}
