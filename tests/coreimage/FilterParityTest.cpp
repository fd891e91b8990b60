#include <gtest/gtest.h>

#include <cmath>

#include "platform/coreimage/CIContext.h"
#include "platform/coreimage/CIRenderer.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "tests/coreimage/FilterFixtures.h"
#include "tests/graphics/PixelFixtures.h"
#include "tests/imaging/InstructionSets.h"

namespace {

// Every filter with its defaults, the values the effect list applies and those of its thumbnails,
// and values that reach the awkward places (a centre outside the picture, other angles, the smallest
// sizes).
std::vector<FilterRecipe> recipes() {
    return {
        {"crystallize defaults", "CICrystallize", {}},
        {"crystallize applied", "CICrystallize", {{kCIInputRadiusKey, 20.0}, {kCIInputCenterKey, Centre(150, 150)}}},
        {"crystallize small cells, centre outside", "CICrystallize",
         {{kCIInputRadiusKey, 2.5}, {kCIInputCenterKey, Centre(-40.25, 513)}}},
        {"pointillize defaults", "CIPointillize", {}},
        {"pointillize applied", "CIPointillize", {{kCIInputRadiusKey, 15.0}, {kCIInputCenterKey, Centre(150, 150)}}},
        {"pointillize small dots, centre outside", "CIPointillize",
         {{kCIInputRadiusKey, 3.0}, {kCIInputCenterKey, Centre(700, -33.5)}}},
        {"motion blur defaults", "CIMotionBlur", {}},
        {"motion blur applied", "CIMotionBlur", {{kCIInputRadiusKey, 20.0}, {kCIInputAngleKey, 0.0}}},
        {"motion blur thumbnail", "CIMotionBlur", {{kCIInputRadiusKey, 5.0}, {kCIInputAngleKey, 0.0}}},
        {"motion blur backwards", "CIMotionBlur", {{kCIInputRadiusKey, 7.0}, {kCIInputAngleKey, M_PI}}},
        {"motion blur slanted", "CIMotionBlur", {{kCIInputRadiusKey, 6.4}, {kCIInputAngleKey, 0.7}}},
        {"motion blur upright", "CIMotionBlur", {{kCIInputRadiusKey, 4.0}, {kCIInputAngleKey, M_PI / 2}}},
        {"motion blur longer than sixteen-bit sums hold", "CIMotionBlur", {{kCIInputRadiusKey, 70.0}}},
        {"motion blur none", "CIMotionBlur", {{kCIInputRadiusKey, 0.0}}},
        {"pixellate defaults", "CIPixellate", {}},
        {"pixellate applied", "CIPixellate", {{kCIInputCenterKey, Centre(150, 150)}, {kCIInputScaleKey, 12.0}}},
        {"pixellate thumbnail", "CIPixellate", {{kCIInputCenterKey, Centre(150, 150)}, {kCIInputScaleKey, 14.0}}},
        {"pixellate uneven blocks, centre outside", "CIPixellate",
         {{kCIInputCenterKey, Centre(-17.3, 402.9)}, {kCIInputScaleKey, 6.7}}},
        {"pixellate one pixel", "CIPixellate", {{kCIInputScaleKey, 1.0}}},
        {"shaded material defaults", "CIShadedMaterial", {}},
        {"shaded material thumbnail", "CIShadedMaterial", {{kCIInputScaleKey, 20.0}}},
        {"shaded material steep", "CIShadedMaterial", {{kCIInputScaleKey, 900.0}}},
        {"shaded material inverted", "CIShadedMaterial", {{kCIInputScaleKey, -3.0}}},
    };
}

// 1 x 1; sizes that are no multiple of any cell, block or band; a picture smaller than one cell; and
// one large enough to be split into bands on the pool. All have premultiplied transparent pixels.
const std::vector<std::pair<size_t, size_t>> kSizes{{1, 1}, {5, 3}, {3, 7}, {37, 23}, {301, 263}};

// The fast versions run with the portable loops and with each vector set the processor has.
TEST(FilterParity, FastVersionsEqualTheReferenceOnEveryPixelAndKeepTheExtent) {
    for (const auto& [width, height] : kSizes) {
        const CIImagePtr input = CIImage::initWithCGImage(RandomPremultipliedImage(width, height, 7));
        for (const FilterRecipe& recipe : recipes()) {
            SCOPED_TRACE(recipe.label + " on " + std::to_string(width) + " x " + std::to_string(height));
            const CIFilterPtr filter = MakeFilter(recipe, input);
            ASSERT_NE(filter, nullptr);
            const CIImagePtr output = filter->outputImage();
            ASSERT_NE(output, nullptr);
            EXPECT_EQ(output->extent(), input->extent());
            const CGImageRef reference = CIRenderExtent(*output, CIRenderMode::reference);
            ASSERT_TRUE(reference);
            for (const vImageInstructionSet instructions : InstructionSetsToTest({vImageInstructionSet::sse2})) {
                SCOPED_TRACE(vImageInstructionSetName(instructions));
                const vImageInstructionSetLimit limit(instructions);
                const CGImageRef oneThread = CIRenderExtent(*output, CIRenderMode::singleThread);
                const CGImageRef pooled = CIContext::contextWithOptions()->createCGImage(output, output->extent());
                ASSERT_TRUE(oneThread && pooled);
                EXPECT_EQ(FirstDifferentPixel(*oneThread, *reference), -1);
                EXPECT_EQ(FirstDifferentPixel(*pooled, *reference), -1);
            }
        }
    }
}

// The filters with vector loops run those of the widest set that the processor has and the limit
// allows, so that the limit reaches their portable loops too.
TEST(FilterParity, FiltersWithVectorLoopsRunTheWidestTheLimitAllows) {
    const CIImagePtr input = CIImage::initWithCGImage(RandomPremultipliedImage(37, 23, 3));
    for (const FilterRecipe& recipe : {FilterRecipe{"shaded material", "CIShadedMaterial", {}},
                                       FilterRecipe{"motion blur along rows", "CIMotionBlur", {{kCIInputAngleKey, 0.0}}}}) {
        const CIImagePtr output = MakeFilter(recipe, input)->outputImage();
        for (const vImageInstructionSet limit : {vImageInstructionSet::portable, vImageInstructionSet::sse2,
                                                 vImageInstructionSet::avx2}) {
            if (limit > vImageProcessorInstructionSet()) continue;
            SCOPED_TRACE(recipe.label + " under " + vImageInstructionSetName(limit));
            const vImageInstructionSetLimit limited(limit);
            const ChosenLoops chosen;
            ASSERT_NE(CIRenderExtent(*output, CIRenderMode::singleThread), nullptr);
            const vImageInstructionSet expected =
                limit == vImageInstructionSet::portable ? vImageInstructionSet::portable : vImageInstructionSet::sse2;
            EXPECT_EQ(std::vector{expected}, chosen.sets());
        }
    }
}

// An opaque picture stays opaque under every filter, and a fully transparent one stays transparent:
// the filters mix premultiplied pixels and never invent coverage.
TEST(FilterParity, CoverageIsKept) {
    const std::shared_ptr<CGImage> opaque = CGImage::create(40, 30);
    const std::shared_ptr<CGImage> clear = CGImage::create(40, 30);
    for (size_t i = 0; i < 40 * 30; ++i) {
        uint8_t* p = opaque->mutableData() + i * 4;
        p[0] = static_cast<uint8_t>(i * 7);
        p[1] = static_cast<uint8_t>(i * 13);
        p[2] = static_cast<uint8_t>(i * 3);
        p[3] = 255;
    }
    for (const FilterRecipe& recipe : recipes()) {
        SCOPED_TRACE(recipe.label);
        for (const auto& [bitmap, alpha] : {std::pair{CGImageRef(opaque), 255}, std::pair{CGImageRef(clear), 0}}) {
            const CIImagePtr output = MakeFilter(recipe, CIImage::initWithCGImage(bitmap))->outputImage();
            const CGImageRef rendered = CIContext::contextWithOptions()->createCGImage(output, output->extent());
            ASSERT_NE(rendered, nullptr);
            for (size_t y = 0; y < rendered->height(); ++y) {
                for (size_t x = 0; x < rendered->width(); ++x) ASSERT_EQ(rendered->pixel(x, y)[3], alpha);
            }
        }
    }
}

}  // namespace
