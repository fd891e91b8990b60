#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/coreimage/CIContext.h"
#include "platform/foundation/NSLog.h"
#include "tests/coreimage/FilterFixtures.h"
#include "tests/graphics/PixelFixtures.h"

namespace {

double numberFor(const CIFilterPtr& filter, const std::string& key) { return std::get<double>(filter->valueForKey(key)); }

CIVectorPtr vectorFor(const CIFilterPtr& filter, const std::string& key) {
    return std::get<CIVectorPtr>(filter->valueForKey(key));
}

CIImagePtr smallImage() { return CIImage::initWithCGImage(RandomPremultipliedImage(6, 4, 3)); }

TEST(FilterInput, DefaultsAreTheDocumentedOnes) {
    const auto pixellate = CIFilter::filterWithName("CIPixellate");
    EXPECT_EQ(numberFor(pixellate, kCIInputScaleKey), 8);
    EXPECT_EQ(vectorFor(pixellate, kCIInputCenterKey)->X(), 150);
    EXPECT_EQ(vectorFor(pixellate, kCIInputCenterKey)->Y(), 150);
    const auto blur = CIFilter::filterWithName("CIMotionBlur");
    EXPECT_EQ(numberFor(blur, kCIInputRadiusKey), 20);
    EXPECT_EQ(numberFor(blur, kCIInputAngleKey), 0);
    for (const char* name : {"CICrystallize", "CIPointillize"}) {
        const auto cells = CIFilter::filterWithName(name);
        EXPECT_EQ(numberFor(cells, kCIInputRadiusKey), 20) << name;
        EXPECT_EQ(vectorFor(cells, kCIInputCenterKey)->X(), 150) << name;
    }
    EXPECT_EQ(numberFor(CIFilter::filterWithName("CIShadedMaterial"), kCIInputScaleKey), 10);
}

TEST(FilterInput, SetDefaultsRestoresNumbersAndKeepsTheImage) {
    const auto filter = CIFilter::filterWithName("CIPixellate");
    const CIImagePtr image = smallImage();
    filter->setValue(image, kCIInputImageKey);
    filter->setValue(3, kCIInputScaleKey);
    EXPECT_EQ(numberFor(filter, kCIInputScaleKey), 3);
    filter->setDefaults();
    EXPECT_EQ(numberFor(filter, kCIInputScaleKey), 8);
    EXPECT_EQ(std::get<CIImagePtr>(filter->valueForKey(kCIInputImageKey)), image);
}

// Each mistake writes exactly one log line and leaves the filter as it was.
TEST(FilterInput, MistakesAreRefusedWithOneLineAndChangeNothing) {
    const auto filter = CIFilter::filterWithName("CIMotionBlur");
    const CIImagePtr image = smallImage();
    filter->setValue(image, kCIInputImageKey);
    const std::vector<std::pair<std::string, std::function<void()>>> mistakes{
        {"unknown key", [&] { filter->setValue(4, "inputCentre"); }},
        {"vector for a number", [&] { filter->setValue(Centre(1, 2), kCIInputRadiusKey); }},
        {"number for an image", [&] { filter->setValue(3, kCIInputImageKey); }},
        {"not a number", [&] { filter->setValue(std::nan(""), kCIInputRadiusKey); }},
        {"infinite", [&] { filter->setValue(std::numeric_limits<double>::infinity(), kCIInputAngleKey); }},
        {"negative radius", [&] { filter->setValue(-1, kCIInputRadiusKey); }},
        {"radius beyond what can be sampled", [&] { filter->setValue(1e9, kCIInputRadiusKey); }},
        {"unknown key read", [&] { EXPECT_TRUE(std::holds_alternative<std::monostate>(filter->valueForKey("inputScale"))); }},
    };
    for (const auto& [label, mistake] : mistakes) {
        NSLogCapture log;
        mistake();
        EXPECT_EQ(log.lines().size(), 1u) << label;
        EXPECT_EQ(numberFor(filter, kCIInputRadiusKey), 20) << label;
        EXPECT_EQ(numberFor(filter, kCIInputAngleKey), 0) << label;
        EXPECT_EQ(std::get<CIImagePtr>(filter->valueForKey(kCIInputImageKey)), image) << label;
    }
    const auto cells = CIFilter::filterWithName("CICrystallize");
    NSLogCapture log;
    cells->setValue(Centre(1e300, 0), kCIInputCenterKey);
    cells->setValue(0, kCIInputRadiusKey);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(vectorFor(cells, kCIInputCenterKey)->X(), 150);
    EXPECT_EQ(numberFor(cells, kCIInputRadiusKey), 20);
}

TEST(FilterInput, AnUnknownNameGivesNoFilter) {
    NSLogCapture log;
    EXPECT_EQ(CIFilter::filterWithName("CIGaussianBlurry"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(FilterInput, NoOutputWithoutEveryInputImage) {
    NSLogCapture log;
    EXPECT_EQ(CIFilter::filterWithName("CIPixellate")->outputImage(), nullptr);
    const auto shaded = CIFilter::filterWithName("CIShadedMaterial");
    shaded->setValue(smallImage(), kCIInputImageKey);
    const CIFilterValue output = shaded->valueForKey(kCIOutputImageKey);
    ASSERT_TRUE(std::holds_alternative<CIImagePtr>(output));
    EXPECT_EQ(std::get<CIImagePtr>(output), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(CIImage::initWithCGImage(nullptr), nullptr);
}

// nil clears an input, as on the platform; the filter then has no output until it is set again.
TEST(FilterInput, NilClearsAnInput) {
    const auto filter = CIFilter::filterWithName("CIPixellate");
    filter->setValue(smallImage(), kCIInputImageKey);
    ASSERT_NE(filter->outputImage(), nullptr);
    filter->setValue(CIFilterValue{}, kCIInputImageKey);
    NSLogCapture log;
    EXPECT_EQ(filter->outputImage(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    filter->setValue(smallImage(), kCIInputImageKey);
    filter->setValue(CIImagePtr(), kCIInputImageKey);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(filter->valueForKey(kCIInputImageKey)));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(FilterInput, ContextRefusesNoImageAndEmptyOrInfiniteRectangles) {
    const auto context = CIContext::contextWithOptions();
    const CIImagePtr image = smallImage();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const CGRect rect : {CGRectMake(0, 0, 0, 4), CGRectMake(0, 0, 6, 0), CGRectMake(-infinity, -infinity, infinity, infinity),
                              CGRectMake(0, 0, std::nan(""), 4), CGRectMake(0, 0, 1e300, 1e300)}) {
        NSLogCapture log;
        EXPECT_EQ(context->createCGImage(image, rect), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    NSLogCapture log;
    EXPECT_EQ(context->createCGImage(nullptr, CGRectMake(0, 0, 6, 4)), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The rectangle counts from the bottom left; what lies beyond the extent is transparent.
TEST(FilterInput, ContextRendersAnyRectangleFromTheBottomLeft) {
    const CGImageRef bitmap = RandomPremultipliedImage(6, 4, 3);
    const auto context = CIContext::contextWithOptions();
    const CGImageRef part = context->createCGImage(CIImage::initWithCGImage(bitmap), CGRectMake(4, -1, 3.5, 2));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->width(), 4u);
    ASSERT_EQ(part->height(), 2u);
    // The top row of the rectangle is y from 0 to 1, the picture's bottom row (row 3).
    EXPECT_EQ(std::memcmp(part->pixel(0, 0), bitmap->pixel(4, 3), 8), 0);
    const uint8_t clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(part->pixel(2, 0), clear, 4), 0);
    EXPECT_EQ(std::memcmp(part->pixel(0, 1), clear, 4), 0);
}

}  // namespace
