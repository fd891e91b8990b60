#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "editor/NegativeVController.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/private/UIGraphics+Stack.h"
#include "tests/editor/NegativeVTestFixture.h"

namespace {

// A picture of the given point size at the screen's scale, cut into three equal bands along its
// longer side (red, green, blue), so the part that survives a crop can be told by its colour.
UIImagePtr bands(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    const bool across = size.width >= size.height;
    const CGFloat band = (across ? size.width : size.height) / 3;
    const UIColorPtr colours[] = {UIColor::colorWithRed(1, 0, 0, 1), UIColor::colorWithRed(0, 1, 0, 1),
                                  UIColor::colorWithRed(0, 0, 1, 1)};
    for (int index = 0; index < 3; ++index) {
        colours[index]->setFill();
        CGContextFillRect(UIGraphicsGetCurrentContext(),
                          across ? CGRectMake(band * index, 0, band, size.height)
                                 : CGRectMake(0, band * index, size.width, band));
    }
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

// The picture drawn into the given rectangle of a transparent canvas of the target size.
UIImagePtr drawnAt(const UIImagePtr& picture, CGSize target, CGRect rect) {
    UIGraphicsBeginImageContextWithOptions(target, false, 0);
    picture->drawInRect(rect);
    auto canvas = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return canvas;
}

struct ScalingCase {
    CGSize source;
    CGSize target;
    CGRect drawn;
};

void PrintTo(const ScalingCase& example, std::ostream* out) {
    *out << example.source.width << " x " << example.source.height << " to " << example.target.width << " x "
         << example.target.height;
}

class FinalPictureScaling : public testing::TestWithParam<ScalingCase> {
protected:
    std::shared_ptr<NegativeVController> editor = std::make_shared<NegativeVController>();
};

TEST_P(FinalPictureScaling, FillsTheTargetCentredAndCropsTheOverflowEquallyOnBothSides) {
    const ScalingCase& example = GetParam();
    const auto source = bands(example.source);
    const auto scaled = editor->imageByScalingAndCroppingForSize(source, example.target);

    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->size().width, example.target.width);
    EXPECT_EQ(scaled->size().height, example.target.height);
    EXPECT_EQ(scaled->scale(), UIGraphicsMainScreenScale());
    EXPECT_TRUE(samePixels(scaled, drawnAt(source, example.target, example.drawn)));
}

INSTANTIATE_TEST_SUITE_P(Examples, FinalPictureScaling,
                         testing::Values(ScalingCase{{300, 100}, {100, 100}, {-100, 0, 300, 100}},
                                         ScalingCase{{100, 300}, {100, 100}, {0, -100, 100, 300}},
                                         ScalingCase{{50, 50}, {100, 200}, {-50, 0, 200, 200}},
                                         ScalingCase{{200, 100}, {100, 50}, {0, 0, 100, 50}}));

TEST(FinalPictureScalingCrop, AWideImageInASquareKeepsItsMiddleThird) {
    const auto scaled =
        std::make_shared<NegativeVController>()->imageByScalingAndCroppingForSize(bands({300, 100}), {100, 100});
    ASSERT_NE(scaled, nullptr);
    const CGImageRef bitmap = scaled->CGImage();
    for (const size_t x : {size_t{0}, bitmap->width() / 2, bitmap->width() - 1}) {
        const uint8_t* pixel = bitmap->pixel(x, bitmap->height() / 2);
        EXPECT_EQ(pixel[1], 255) << "green at column " << x;
        EXPECT_EQ(pixel[0] + pixel[2], 0) << "neither red nor blue at column " << x;
    }
}

TEST(FinalPictureScalingCrop, AnImageScaledToItsOwnSizeComesBackUnchanged) {
    const auto source = bands({123, 77});
    const auto scaled = std::make_shared<NegativeVController>()->imageByScalingAndCroppingForSize(source, {123, 77});
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->scale(), source->scale());
    EXPECT_TRUE(samePixels(scaled, source));
}

TEST(FinalPictureScalingCrop, AnEmptyTargetGivesNothingAndLeavesTheCallersContextAlone) {
    UIGraphicsBeginImageContextWithOptions({10, 10}, false, 0);
    const auto outer = UIGraphicsGetCurrentContext();
    const size_t depth = UIGraphicsContextStackDepth();
    NSLogCapture log;

    const auto scaled =
        std::make_shared<NegativeVController>()->imageByScalingAndCroppingForSize(bands({30, 10}), {0, 40});

    EXPECT_EQ(scaled, nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"could not scale image"});
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    EXPECT_EQ(UIGraphicsContextStackDepth(), depth);
    UIGraphicsEndImageContext();
}

}  // namespace
