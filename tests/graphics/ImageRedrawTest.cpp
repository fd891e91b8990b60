#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "tests/graphics/PixelFixtures.h"

namespace {

struct RedrawCase {
    std::string name;
    CGFloat scale;
    bool throughFlippedContext;
};

// Draws the picture into a new context of its own size and scale, the way the editors refresh
// a picture after each change.
UIImagePtr Redraw(const UIImagePtr& image, bool throughFlippedContext) {
    UIGraphicsBeginImageContextWithOptions(image->size(), false, image->scale());
    const CGRect frame{CGPointZero, image->size()};
    if (throughFlippedContext) {
        const CGContextRef context = UIGraphicsGetCurrentContext();
        CGContextScaleCTM(context, 1, -1);
        CGContextTranslateCTM(context, 0, -image->size().height);
        CGContextDrawImage(context, frame, image->CGImage());
    } else {
        image->drawInRect(frame);
    }
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

class ImageRedrawTest : public testing::TestWithParam<RedrawCase> {};

TEST_P(ImageRedrawTest, TenRedrawsReproduceTheBitmapExactlyAndUpright) {
    const auto original = RandomPremultipliedImage(37, 23, 7);
    auto image = UIImage::imageWithCGImage(original, GetParam().scale);
    for (int round = 1; round <= 10; ++round) {
        image = Redraw(image, GetParam().throughFlippedContext);
        ASSERT_TRUE(image && image->CGImage());
        EXPECT_EQ(image->scale(), GetParam().scale);
        ASSERT_EQ(FirstDifferentPixel(*image->CGImage(), *original), -1) << "after redraw " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageRedrawTest,
                         testing::Values(RedrawCase{"drawInRectScale1", 1, false},
                                         RedrawCase{"drawInRectScale3", 3, false},
                                         RedrawCase{"flippedDrawImageScale1", 1, true},
                                         RedrawCase{"flippedDrawImageScale3", 3, true}),
                         [](const auto& test) { return test.param.name; });

TEST(ImageDrawingTest, DrawingAtAWholePixelOffsetCopiesExactly) {
    const auto original = RandomPremultipliedImage(30, 18, 11);
    const auto image = UIImage::imageWithCGImage(original, 3);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 10), false, 3);
    image->drawAtPoint(CGPointMake(2, 1.0 / 3));
    const auto drawn = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();
    for (size_t y = 0; y < 18; ++y) {
        for (size_t x = 0; x < 30; ++x) {
            ASSERT_EQ(std::memcmp(drawn->pixel(x + 6, y + 1), original->pixel(x, y), 4), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(drawn->pixel(5, 5)[3], 0);
    EXPECT_EQ(drawn->pixel(6, 0)[3], 0);
}

struct OrientationCase {
    std::string name;
    UIImageOrientation orientation;
    // Where bitmap pixel (x, y) of a width x height bitmap lands in the upright picture.
    size_t (*uprightX)(size_t x, size_t y, size_t width, size_t height);
    size_t (*uprightY)(size_t x, size_t y, size_t width, size_t height);
};

class OrientationTest : public testing::TestWithParam<OrientationCase> {};

TEST_P(OrientationTest, DrawInRectTurnsTheBitmapUpright) {
    const size_t width = 7, height = 4;
    const auto bitmap = RandomPremultipliedImage(width, height, 5);
    const auto image = UIImage::imageWithCGImage(bitmap, 1, GetParam().orientation);
    UIGraphicsBeginImageContextWithOptions(image->size(), false, 1);
    image->drawInRect(CGRect{CGPointZero, image->size()});
    const auto drawn = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t X = GetParam().uprightX(x, y, width, height), Y = GetParam().uprightY(x, y, width, height);
            ASSERT_EQ(std::memcmp(drawn->pixel(X, Y), bitmap->pixel(x, y), 4), 0) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, OrientationTest,
    testing::Values(
        OrientationCase{"up", UIImageOrientation::up, [](size_t x, size_t, size_t, size_t) { return x; },
                        [](size_t, size_t y, size_t, size_t) { return y; }},
        OrientationCase{"down", UIImageOrientation::down, [](size_t x, size_t, size_t w, size_t) { return w - 1 - x; },
                        [](size_t, size_t y, size_t, size_t h) { return h - 1 - y; }},
        OrientationCase{"left", UIImageOrientation::left, [](size_t, size_t y, size_t, size_t) { return y; },
                        [](size_t x, size_t, size_t w, size_t) { return w - 1 - x; }},
        OrientationCase{"right", UIImageOrientation::right, [](size_t, size_t y, size_t, size_t h) { return h - 1 - y; },
                        [](size_t x, size_t, size_t, size_t) { return x; }},
        OrientationCase{"upMirrored", UIImageOrientation::upMirrored,
                        [](size_t x, size_t, size_t w, size_t) { return w - 1 - x; },
                        [](size_t, size_t y, size_t, size_t) { return y; }},
        OrientationCase{"downMirrored", UIImageOrientation::downMirrored,
                        [](size_t x, size_t, size_t, size_t) { return x; },
                        [](size_t, size_t y, size_t, size_t h) { return h - 1 - y; }},
        OrientationCase{"leftMirrored", UIImageOrientation::leftMirrored,
                        [](size_t, size_t y, size_t, size_t) { return y; },
                        [](size_t x, size_t, size_t, size_t) { return x; }},
        OrientationCase{"rightMirrored", UIImageOrientation::rightMirrored,
                        [](size_t, size_t y, size_t, size_t h) { return h - 1 - y; },
                        [](size_t x, size_t, size_t w, size_t) { return w - 1 - x; }}),
    [](const auto& test) { return test.param.name; });

TEST(ImageDrawingTest, ScaledDrawFillsItsRectangleWithCrispEdges) {
    auto bitmap = CGImage::create(2, 2);
    for (size_t i = 0; i < 4; ++i) std::memcpy(bitmap->mutableData() + i * 4, "\x10\x20\x30\xff", 4);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(30, 30), false, 1);
    UIImage::imageWithCGImage(bitmap)->drawInRect(CGRectMake(5, 5, 20, 20));
    const auto drawn = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();
    for (size_t y = 0; y < 30; ++y) {
        for (size_t x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 5 && y < 25;
            ASSERT_EQ(std::memcmp(drawn->pixel(x, y), inside ? "\x10\x20\x30\xff" : "\0\0\0\0", 4), 0) << x << "," << y;
        }
    }
}

TEST(ImageDrawingTest, PictureWithoutBitmapOrContextDrawsNothing) {
    UIImage empty;
    empty.drawInRect(CGRectMake(0, 0, 10, 10));
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 1);
    empty.drawInRect(CGRectMake(0, 0, 4, 4));
    UIImage::imageWithCGImage(RandomPremultipliedImage(4, 4, 1))->drawInRect(CGRectMake(0, 0, 0, 4));
    const auto drawn = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(drawn->data()[i * 4 + 3], 0);
}

}  // namespace

// A redraw into a fresh context copies the bitmap's rows instead of blending them; it must give
// the bytes the blend gives, for bitmaps with alpha (colours above their alpha included) and
// without it (whatever their unused byte holds), at every scale and either way of drawing.
TEST(ImageRedrawTest, CopyIntoAFreshContextEqualsTheBlend) {
    for (const bool hasAlpha : {true, false}) {
        for (const CGFloat scale : {1.0, 3.0}) {
            for (const bool flipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << (hasAlpha ? "alpha" : "no alpha") << " scale " << scale
                                                << (flipped ? " flipped" : " drawInRect"));
                const auto bitmap = CGImage::create(31, 17, hasAlpha ? kPremultipliedBGRA : kOpaqueBGRA);
                std::mt19937 random(static_cast<unsigned>(scale) + (hasAlpha ? 10 : 20));
                for (size_t i = 0; i < 31 * 17 * 4; ++i) bitmap->mutableData()[i] = static_cast<uint8_t>(random());
                const auto image = UIImage::imageWithCGImage(bitmap, scale);
                const CGRect frame{CGPointZero, image->size()};
                const auto redraw = [&](bool touchFirst) {
                    UIGraphicsBeginImageContextWithOptions(image->size(), false, scale);
                    const CGContextRef context = UIGraphicsGetCurrentContext();
                    // Filling nothing counts as drawing, so the bitmap is blended as usual.
                    if (touchFirst) CGContextFillRect(context, CGRectZero);
                    if (flipped) {
                        CGContextScaleCTM(context, 1, -1);
                        CGContextTranslateCTM(context, 0, -image->size().height);
                        CGContextDrawImage(context, frame, bitmap);
                    } else {
                        image->drawInRect(frame);
                    }
                    auto result = UIGraphicsGetImageFromCurrentImageContext();
                    UIGraphicsEndImageContext();
                    return result;
                };
                const UIImagePtr copied = redraw(false);
                const UIImagePtr blended = redraw(true);
                ASSERT_TRUE(copied && blended);
                EXPECT_EQ(FirstDifferentPixel(*blended->CGImage(), *copied->CGImage()), -1);
            }
        }
    }
}
