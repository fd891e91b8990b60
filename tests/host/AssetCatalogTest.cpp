#include <gtest/gtest.h>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/AssetCatalog.h"
#include "tests/support/TempDirectory.h"

namespace {

const std::string kFixtures = std::string(QB_TEST_FIXTURES_DIR) + "/assets";

// A PNG of the given pixel size filled with one grey level.
void writePNG(const std::filesystem::path& path, CGSize pixels, CGFloat white) {
    UIGraphicsBeginImageContextWithOptions(pixels, true, 1);
    const CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, UIColor::colorWithWhite(white, 1)->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, pixels.width, pixels.height));
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(UIImagePNGRepresentation(image)->writeToFile(path.string(), true));
}

TEST(AssetCatalog, RendersAnSvgAtTheScaleWithItsOwnPointSize) {
    AssetCatalog catalog(kFixtures);
    for (CGFloat scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const auto image = catalog.imageNamed("badge", scale);
        ASSERT_TRUE(image && image->CGImage());
        EXPECT_EQ(image->size(), CGSizeMake(10, 6));
        EXPECT_EQ(image->scale(), scale);
        EXPECT_EQ(image->CGImage()->width(), static_cast<size_t>(10 * scale));
        EXPECT_EQ(image->CGImage()->height(), static_cast<size_t>(6 * scale));
        const uint8_t* corner = image->CGImage()->pixel(image->CGImage()->width() - 1, image->CGImage()->height() - 1);
        EXPECT_EQ(corner[2], 255);
        EXPECT_EQ(corner[1], 0);
        EXPECT_EQ(corner[3], 255);
    }
}

TEST(AssetCatalog, KeepsOnePicturePerNameAndScaleAndKnowsItsName) {
    AssetCatalog catalog(kFixtures);
    const auto first = catalog.imageNamed("badge", 2);
    EXPECT_EQ(catalog.imageNamed("badge", 2), first);
    EXPECT_NE(catalog.imageNamed("badge", 3), first);
    EXPECT_EQ(catalog.nameOfImage(first.get()), "badge");
    const UIImage unrelated;
    EXPECT_EQ(catalog.nameOfImage(&unrelated), "");
}

TEST(AssetCatalog, PicksThePngForTheScaleThenThePlainOne) {
    TempDirectory directory;
    writePNG(directory.path() / "dot@2x.png", CGSizeMake(8, 8), 0.2);
    writePNG(directory.path() / "dot.png", CGSizeMake(4, 4), 0.6);
    writePNG(directory.path() / "only@3x.png", CGSizeMake(9, 9), 1);
    AssetCatalog catalog(directory.path().string());
    struct Case {
        std::string name;
        CGFloat scale;
        CGSize points;
        CGFloat imageScale;
    };
    for (const Case& expected : {Case{"dot", 2, {4, 4}, 2}, Case{"dot", 3, {4, 4}, 1}, Case{"only", 2, {3, 3}, 3}}) {
        SCOPED_TRACE(expected.name + " at " + std::to_string(expected.scale));
        const auto image = catalog.imageNamed(expected.name, expected.scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), expected.points);
        EXPECT_EQ(image->scale(), expected.imageScale);
    }
}

TEST(AssetCatalog, AnUnknownOrUnsafeNameGivesNothingAndOneLogLine) {
    AssetCatalog catalog(kFixtures);
    for (const std::string name : {"nothing", "../assets/badge", "", "broken"}) {
        SCOPED_TRACE(name);
        NSLogCapture log;
        EXPECT_EQ(catalog.imageNamed(name, 2), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

}  // namespace
