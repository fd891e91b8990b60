#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "tests/imaging/InstructionSets.h"
#include "tests/imaging/TestBuffer.h"

namespace {

constexpr int16_t kSaturation[16] = {446, -15, -15, 0, /**/ -146, 315, -146, 0, /**/ -44, -44, 417, 0, /**/ 0, 0, 0, 256};

void failAnAssertionUnderTheLimit() {
    const vImageInstructionSetLimit limit(vImageInstructionSet::portable);
    ASSERT_TRUE(false) << "an assertion that ends the test early";
}

}  // namespace

// Each kernel, along each of its paths, runs the loops of the widest of its sets that the processor
// has and the limit allows: the limit reaches every kernel, so the narrower loops can be tested on
// a processor with wider ones.
TEST(vImageInstructionSet, EveryKernelRunsTheWidestLoopsTheLimitAllows) {
    const TestBuffer src = TestBuffer(1030, 70).fillRandom(1);
    const int16_t preBias[4] = {1, -2, 3, -4};
    const uint8_t veil[4] = {76, 76, 76, 76};
    struct Kernel {
        const char* name;
        std::function<vImage_Error(vImage_Buffer* dest)> run;
    };
    const Kernel kernels[] = {
        {"box convolve", [&](vImage_Buffer* dest) {
             return vImageBoxConvolve_ARGB8888(src.get(), dest, nullptr, 0, 0, 35, 35, nullptr, kvImageEdgeExtend);
         }},
        {"box convolve taller than 16-bit column sums hold", [&](vImage_Buffer* dest) {
             return vImageBoxConvolve_ARGB8888(src.get(), dest, nullptr, 0, 0, 301, 3, nullptr, kvImageEdgeExtend);
         }},
        {"three box passes", [&](vImage_Buffer* dest) {
             return vImageBoxConvolveThreeTimes_ARGB8888(src.get(), dest, 5, 5, nullptr, nullptr, kvImageEdgeExtend);
         }},
        {"matrix multiply by a power of two", [&](vImage_Buffer* dest) {
             return vImageMatrixMultiply_ARGB8888(src.get(), dest, kSaturation, 256, nullptr, nullptr, kvImageNoFlags);
         }},
        {"matrix multiply with biases", [&](vImage_Buffer* dest) {
             return vImageMatrixMultiply_ARGB8888(src.get(), dest, kSaturation, 300, preBias, nullptr, kvImageNoFlags);
         }},
        {"tint", [&](vImage_Buffer* dest) { return vImageTint_ARGB8888(src.get(), dest, veil, true, kvImageNoFlags); }},
    };
    for (const Kernel& kernel : kernels) {
        for (const vImageInstructionSet limit : {vImageInstructionSet::portable, vImageInstructionSet::sse2,
                                                 vImageInstructionSet::avx2}) {
            if (limit > vImageProcessorInstructionSet()) continue;
            SCOPED_TRACE(testing::Message() << kernel.name << " under " << vImageInstructionSetName(limit));
            const vImageInstructionSetLimit limited(limit);
            TestBuffer dest(src.get()->width, src.get()->height);
            const ChosenLoops chosen;
            ASSERT_EQ(kvImageNoError, kernel.run(dest.get()));
            const vImageInstructionSet expected =
                limit == vImageInstructionSet::avx2 ? vImageInstructionSet::avx2 : vImageInstructionSet::portable;
            EXPECT_EQ(std::vector{expected}, chosen.sets());
        }
    }
}

TEST(vImageInstructionSetLimit, PutsBackTheLimitItReplacedHoweverItsScopeEnds) {
    const vImageInstructionSet widest = vImageProcessorInstructionSet();
    const auto loopsNow = [] {
        return vImageChooseLoops({vImageInstructionSet::sse2, vImageInstructionSet::avx2});
    };
    {
        const vImageInstructionSetLimit outer(vImageInstructionSet::portable);
        EXPECT_EQ(vImageInstructionSet::portable, loopsNow());
        {
            const vImageInstructionSetLimit inner(vImageInstructionSet::avx2);
            EXPECT_EQ(widest, loopsNow());
        }
        EXPECT_EQ(vImageInstructionSet::portable, loopsNow());
    }
    EXPECT_EQ(widest, loopsNow());
    EXPECT_FATAL_FAILURE(failAnAssertionUnderTheLimit(), "an assertion that ends the test early");
    EXPECT_EQ(widest, loopsNow());
}
