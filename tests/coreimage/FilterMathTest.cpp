#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/coreimage/private/CICellGrid.h"
#include "platform/coreimage/CIContext.h"
#include "platform/coreimage/private/CIPixelMath.h"
#include "tests/coreimage/FilterFixtures.h"

namespace {

using Pixel = std::array<int, 4>;

CIImagePtr imageOf(size_t width, size_t height, const std::vector<Pixel>& pixels) {
    const std::shared_ptr<CGImage> bitmap = CGImage::create(width, height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (size_t channel = 0; channel < 4; ++channel) {
            bitmap->mutableData()[i * 4 + channel] = static_cast<uint8_t>(pixels[i][channel]);
        }
    }
    return CIImage::initWithCGImage(bitmap);
}

std::vector<Pixel> render(const FilterRecipe& recipe, const CIImagePtr& input) {
    const CIImagePtr output = MakeFilter(recipe, input)->outputImage();
    const CGImageRef bitmap = CIContext::contextWithOptions()->createCGImage(output, output->extent());
    std::vector<Pixel> pixels;
    for (size_t y = 0; y < bitmap->height(); ++y) {
        for (size_t x = 0; x < bitmap->width(); ++x) {
            const uint8_t* p = bitmap->pixel(x, y);
            pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return pixels;
}

Pixel grey(int value) { return {value, value, value, 255}; }

// Blocks are counted from the centre with y up: with the centre at (0, 1) and scale 2 on a 3 x 3
// picture, the bottom row (y from 0 to 1) is a block row of its own, and the top two rows form the
// next; columns 0-1 and 2 are the block columns. Means round half up.
TEST(FilterMath, PixellateAveragesEachBlockFromTheCentreWithYUp) {
    const CIImagePtr input = imageOf(3, 3, {grey(0), grey(1), grey(10), grey(2), grey(4), grey(20),
                                            grey(100), grey(201), grey(50)});
    const auto out = render({"", "CIPixellate", {{kCIInputCenterKey, Centre(0, 1)}, {kCIInputScaleKey, 2.0}}}, input);
    const Pixel top = grey(2);       // (0 + 1 + 2 + 4) / 4 = 1.75
    const Pixel topRight = grey(15);  // (10 + 20) / 2
    const Pixel bottom = grey(151);  // (100 + 201) / 2 = 150.5, half up
    EXPECT_EQ(out, (std::vector<Pixel>{top, top, topRight, top, top, topRight, bottom, bottom, grey(50)}));
}

// Angle 0 samples whole pixels along the row; beyond the ends the edge pixel repeats.
TEST(FilterMath, MotionBlurAtAngleZeroIsTheRoundedMeanAlongTheRowWithEdgesRepeated) {
    const CIImagePtr input = imageOf(4, 1, {grey(0), grey(30), grey(60), grey(91)});
    const auto out = render({"", "CIMotionBlur", {{kCIInputRadiusKey, 1.0}, {kCIInputAngleKey, 0.0}}}, input);
    EXPECT_EQ(out, (std::vector<Pixel>{grey(10), grey(30), grey(60), grey(81)}));  // 181 / 3 = 60.3, 242 / 3 = 80.7
}

// A quarter turn samples up and down the column (y is up, so the sample above comes first).
TEST(FilterMath, MotionBlurAtAQuarterTurnRunsAlongTheColumn) {
    const CIImagePtr input = imageOf(1, 3, {grey(0), grey(90), grey(30)});
    const auto out = render({"", "CIMotionBlur", {{kCIInputRadiusKey, 1.0}, {kCIInputAngleKey, M_PI / 2}}}, input);
    EXPECT_EQ(out, (std::vector<Pixel>{grey(30), grey(40), grey(50)}));
}

// A flat picture has no slope: every normal points straight out and picks the middle of the
// shading image, weighed by the source's alpha.
TEST(FilterMath, ShadedMaterialOfAFlatPictureTakesTheShadingImagesMiddle) {
    const CIImagePtr flat = imageOf(2, 2, {{64, 64, 64, 128}, {64, 64, 64, 128}, {64, 64, 64, 128}, {64, 64, 64, 128}});
    std::vector<Pixel> sphere(9, grey(0));
    sphere[4] = {200, 100, 50, 255};
    CIFilterPtr filter = CIFilter::filterWithName("CIShadedMaterial");
    filter->setValue(flat, kCIInputImageKey);
    filter->setValue(imageOf(3, 3, sphere), kCIInputShadingImageKey);
    const CIImagePtr output = filter->outputImage();
    const CGImageRef bitmap = CIContext::contextWithOptions()->createCGImage(output, output->extent());
    ASSERT_NE(bitmap, nullptr);
    const uint8_t* p = bitmap->pixel(1, 1);
    EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), (Pixel{100, 50, 25, 128}));  // 200 x 128 / 255 = 100.4
}

// A uniform picture stays uniform under crystals and under dots that cover it; dots far apart on
// a large grid leave white paper between them.
TEST(FilterMath, CellFiltersTakeColoursFromTheSourceAndPointillizeLeavesPaper) {
    const std::vector<Pixel> teal(20 * 20, Pixel{120, 90, 10, 200});
    const CIImagePtr input = imageOf(20, 20, teal);
    EXPECT_EQ(render({"", "CICrystallize", {{kCIInputRadiusKey, 4.0}}}, input), teal);
    const auto dots = render({"", "CIPointillize", {{kCIInputRadiusKey, 3.0}}}, input);
    const auto paper = std::count(dots.begin(), dots.end(), Pixel{200, 200, 200, 200});
    const auto ink = std::count(dots.begin(), dots.end(), Pixel{120, 90, 10, 200});
    EXPECT_GT(paper, 0);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(paper + ink, 400);
}

// The seeds' jitter follows the documented hash, so pictures made elsewhere with it line up.
TEST(FilterMath, SeedJitterIsTheDocumentedHash) {
    const auto mix = [](uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352d;
        x ^= x >> 15;
        x *= 0x846ca68b;
        x ^= x >> 16;
        return x;
    };
    for (const auto& [i, j] : {std::pair<int64_t, int64_t>{0, 0}, {3, -2}, {-7, 11}, {100000, -100000}}) {
        EXPECT_EQ(CICellGrid::jitter(i, j),
                  mix((static_cast<uint32_t>(i) * 0x8da6b343u) ^ (static_cast<uint32_t>(j) * 0xd8163841u)));
    }
}

TEST(FilterMath, DivisorIsExactBelowTwoToThe24) {
    for (uint32_t divisor : {1u, 3u, 11u, 41u, 255u, 2001u}) {
        const CIDivisor fast(divisor);
        for (uint32_t x = 0; x < (1u << CIDivisor::kNumeratorBits); x += (x < 70000 ? 1 : 4099)) {
            ASSERT_EQ(fast.divide(x), x / divisor) << x << " / " << divisor;
        }
        ASSERT_EQ(fast.divide((1u << CIDivisor::kNumeratorBits) - 1), ((1u << CIDivisor::kNumeratorBits) - 1) / divisor);
    }
}

}  // namespace
