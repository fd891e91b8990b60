#include <gtest/gtest.h>

#include <array>

#include "editor/BlurGeometry.h"

TEST(BlurGeometry, BoxSizesForTheRadiiTheScreensUse) {
    struct Case {
        double radius;
        uint32_t atScale1, atScale2, atScale3;
    };
    const Case cases[] = {{2, 3, 5, 5}, {5, 5, 9, 15}, {12, 11, 23, 35}, {20, 19, 37, 57}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.atScale1, blurBoxSize(c.radius * 1)) << "radius " << c.radius;
        EXPECT_EQ(c.atScale2, blurBoxSize(c.radius * 2)) << "radius " << c.radius;
        EXPECT_EQ(c.atScale3, blurBoxSize(c.radius * 3)) << "radius " << c.radius;
    }
}

TEST(BlurGeometry, AnyPixelRadiusUpToTwoGivesAThreeByThreeBox) {
    for (double pixelRadius : {1e-6, 0.5 * 2, 1.3, 2.0, 2.0 + 1e-9}) {
        EXPECT_EQ(3u, blurBoxSize(pixelRadius)) << pixelRadius;
    }
}

TEST(BlurGeometry, SaturationMatricesOfTheLightAndTintEffects) {
    const std::array<int16_t, 16> light = {446, -15, -15, 0, -146, 314, -146, 0, -44, -44, 417, 0, 0, 0, 0, 256};
    const std::array<int16_t, 16> tint = {-219, 37, 37, 0, 366, 110, 366, 0, 109, 109, -147, 0, 0, 0, 0, 256};
    EXPECT_EQ(light, saturationMatrix(1.8));
    EXPECT_EQ(tint, saturationMatrix(-1.0));
}

TEST(BlurGeometry, AFactorOfOneIsTheIdentityAndZeroIsGrey) {
    const std::array<int16_t, 16> identity = {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256};
    EXPECT_EQ(identity, saturationMatrix(1.0));
    const auto grey = saturationMatrix(0.0);
    for (int source = 0; source < 3; ++source) {
        EXPECT_EQ(grey[source * 4], grey[source * 4 + 1]);
        EXPECT_EQ(grey[source * 4], grey[source * 4 + 2]);
    }
}
