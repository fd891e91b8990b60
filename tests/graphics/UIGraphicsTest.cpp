#include <gtest/gtest.h>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/private/UIGraphics+Stack.h"

namespace {

TEST(UIGraphicsTest, ScaleZeroTakesTheMainScreenScale) {
    EXPECT_EQ(UIGraphicsMainScreenScale(), 3);
    UIGraphicsSetMainScreenScale(2);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 5.25), false, 0);
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    UIGraphicsSetMainScreenScale(3);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), 20u);
    EXPECT_EQ(CGImageGetHeight(image->CGImage()), 11u);
}

TEST(UIGraphicsTest, PixelSizeIgnoresRoundingNoise) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(100.0 / 3, 10), false, 3);
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), 100u);
    EXPECT_EQ(image->size(), CGSizeMake(100.0 / 3, 10));
}

TEST(UIGraphicsTest, TransparentContextsStartClearAndOpaqueOnesBlack) {
    for (const bool opaque : {false, true}) {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(3, 2), opaque, 1);
        const auto bitmap = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
        UIGraphicsEndImageContext();
        EXPECT_EQ(bitmap->bitmapInfo(), opaque ? kOpaqueBGRA : kPremultipliedBGRA);
        for (size_t i = 0; i < 3 * 2 * 4; ++i) {
            EXPECT_EQ(bitmap->data()[i], opaque && i % 4 == 3 ? 255 : 0) << "opaque " << opaque << " byte " << i;
        }
    }
}

TEST(UIGraphicsTest, ContextsNestAndEndInOrder) {
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 1);
    const CGContextRef outer = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContext(CGSizeMake(2, 2));
    const CGContextRef inner = UIGraphicsGetCurrentContext();
    EXPECT_NE(inner, outer);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext()->scale(), 1);

    // A begin that cannot make a bitmap leaves drawing where it was, and its end pops only itself.
    UIGraphicsBeginImageContextWithOptions(CGSizeZero, false, 1);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), inner);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
    EXPECT_EQ(UIGraphicsContextStackDepth(), 3u);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), inner);
    EXPECT_EQ(UIGraphicsContextStackDepth(), 2u);

    // A pushed context is drawn into but is not an image context, so ending leaves it in place.
    const auto pushed = CGBitmapContextCreate(2, 2, false);
    UIGraphicsPushContext(pushed);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), pushed);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), pushed);
    UIGraphicsPopContext();

    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

}  // namespace
