#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "platform/imaging/vImageReference.h"
#include "tests/imaging/InstructionSets.h"
#include "tests/imaging/TestBuffer.h"

namespace {

struct BoxCase {
    vImagePixelCount width;
    vImagePixelCount height;
    uint32_t kernelHeight;
    uint32_t kernelWidth;
    size_t srcPadding = 0;
    size_t destPadding = 0;
    vImagePixelCount offsetX = 0;
    vImagePixelCount offsetY = 0;
    vImagePixelCount destWidth = 0;  // 0: the rest of the source row after offsetX
    vImagePixelCount destHeight = 0;
};

vImage_Error boxConvolve(const TestBuffer& src, TestBuffer& dest, uint32_t kernelHeight, uint32_t kernelWidth,
                         vImage_Flags flags = kvImageEdgeExtend) {
    return vImageBoxConvolve_ARGB8888(src.get(), dest.get(), nullptr, 0, 0, kernelHeight, kernelWidth, nullptr, flags);
}

}  // namespace

// The table runs once with the portable loops and once with each vector set the processor has.
TEST(vImageBoxConvolve, MatchesTheReferenceBitForBit) {
    const BoxCase cases[] = {
        {1, 1, 1, 1},
        {1, 1, 3, 5},
        {5, 3, 57, 57},
        {5, 3, 57, 3, 8, 4},
        {5, 3, 1, 57},
        {17, 9, 3, 7, 12},
        {33, 20, 35, 35, 4, 0},
        {101, 7, 1, 35},
        {64, 64, 35, 3},
        {7, 1, 5, 5},
        {63, 2, 91, 91},
        {40, 30, 9, 9, 0, 8, 5, 3, 20, 15},
        {40, 30, 13, 5, 4, 0, 39, 29, 1, 1},
        // Boxes this large sum in 64 bits and divide exactly without a reciprocal.
        {9, 3, 1, 70001},
        {4, 4, 257, 257},
        // Destinations of 64K pixels and more are split into bands of at least 16 rows, one per
        // thread: four even bands, three, two, bands of unequal height, and boxes taller than a band
        // that reach across the bands' edges and past the image's.
        {1024, 64, 3, 3},
        {1400, 48, 41, 3},
        {2048, 40, 5, 1, 8, 4},
        {1100, 77, 35, 1},
        {1031, 67, 101, 1, 4, 12},
        // Regions: bands start from the region's rows, with source rows above and below it in reach.
        {1200, 90, 21, 3, 0, 0, 7, 11, 1100, 60},
        {1100, 80, 25, 1, 0, 4, 0, 20, 0, 60},
        // Rows of odd widths around the two and eight pixels a vector step takes, with padded rows,
        // and boxes that leave only a pixel or two, or none, away from both edges.
        {9, 6, 3, 5, 4, 12},
        {10, 5, 5, 7, 8, 4},
        {11, 4, 3, 9, 0, 20},
        {15, 3, 1, 11},
        {17, 17, 7, 13, 36, 4},
        {1125, 70, 35, 35, 12, 0},
    };
    for (const vImageInstructionSet instructions : InstructionSetsToTest({vImageInstructionSet::avx2})) {
        const vImageInstructionSetLimit limit(instructions);
        uint32_t seed = 1;
        for (const BoxCase& c : cases) {
            const vImagePixelCount destWidth = c.destWidth ? c.destWidth : c.width - c.offsetX;
            const vImagePixelCount destHeight = c.destHeight ? c.destHeight : c.height - c.offsetY;
            const TestBuffer src = TestBuffer(c.width, c.height, c.srcPadding).fillRandom(seed++);
            TestBuffer fast = TestBuffer(destWidth, destHeight, c.destPadding).fillRandom(seed++);
            TestBuffer reference = fast;
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kernel " << c.kernelHeight << "x"
                                            << c.kernelWidth << " offset " << c.offsetX << "," << c.offsetY << " "
                                            << vImageInstructionSetName(instructions));
            ASSERT_EQ(kvImageNoError,
                      vImageBoxConvolve_ARGB8888(src.get(), fast.get(), nullptr, c.offsetX, c.offsetY, c.kernelHeight,
                                                 c.kernelWidth, nullptr, kvImageEdgeExtend));
            ASSERT_EQ(kvImageNoError, vImageBoxConvolve_ARGB8888_Reference(src.get(), reference.get(), nullptr, c.offsetX,
                                                                           c.offsetY, c.kernelHeight, c.kernelWidth,
                                                                           nullptr, kvImageEdgeExtend));
            EXPECT_EQ(reference.bytes(), fast.bytes());
        }
    }
}

// Two pixels under a 1 x 3 box: the left average is (2 * p0 + p1 + 1) / 3 and the right one
// (p0 + 2 * p1 + 1) / 3, so thirds round down and two thirds round up.
TEST(vImageBoxConvolve, RoundsEachChannelToTheNearestInteger) {
    const TestBuffer src = TestBuffer(2, 1).setPixels({0, 255, 10, 1, /**/ 1, 254, 20, 0});
    const std::vector<uint8_t> expected = {0, 255, 13, 1, /**/ 1, 254, 17, 0};
    TestBuffer fast(2, 1);
    TestBuffer reference(2, 1);
    ASSERT_EQ(kvImageNoError, boxConvolve(src, fast, 1, 3));
    ASSERT_EQ(kvImageNoError, vImageBoxConvolve_ARGB8888_Reference(src.get(), reference.get(), nullptr, 0, 0, 1, 3,
                                                                   nullptr, kvImageEdgeExtend));
    EXPECT_EQ(expected, fast.pixels());
    EXPECT_EQ(expected, reference.pixels());
}

TEST(vImageBoxConvolve, ScratchSizeQueryOnlyAnswersAndTheAnswerIsEnough) {
    for (const uint32_t kernel : {3u, 35u, 301u}) {
        const TestBuffer src = TestBuffer(37, 11).fillRandom(kernel);
        TestBuffer dest = TestBuffer(37, 11).fillRandom(7);
        const TestBuffer untouched = dest;
        const vImage_Error bytes = vImageBoxConvolve_ARGB8888(src.get(), dest.get(), nullptr, 0, 0, kernel, kernel,
                                                              nullptr, kvImageEdgeExtend | kvImageGetTempBufferSize);
        ASSERT_GT(bytes, 0);
        EXPECT_EQ(untouched.bytes(), dest.bytes());

        // Exactly that much scratch memory, so that any use beyond it is caught by the sanitizers.
        void* scratch = std::malloc(static_cast<size_t>(bytes));
        EXPECT_EQ(kvImageNoError, vImageBoxConvolve_ARGB8888(src.get(), dest.get(), scratch, 0, 0, kernel, kernel,
                                                             nullptr, kvImageEdgeExtend));
        std::free(scratch);
        TestBuffer ownScratch = untouched;
        EXPECT_EQ(kvImageNoError, boxConvolve(src, ownScratch, kernel, kernel));
        EXPECT_EQ(ownScratch.bytes(), dest.bytes());
    }
}

TEST(vImageBoxConvolve, GivesTheSameBytesWithAndWithoutTiling) {
    struct Case {
        vImagePixelCount width;
        vImagePixelCount height;
        uint32_t kernelHeight;
        uint32_t kernelWidth;
        vImagePixelCount offsetY = 0;
        vImagePixelCount destHeight = 0;  // 0: the rest of the source after offsetY
    };
    const Case cases[] = {
        {1125, 609, 35, 35},
        {600, 400, 35, 35, 13, 300},
        {1024, 64, 301, 3},
        {1030, 70, 1, 1},
        // 64-bit sums.
        {1024, 70, 3, 70001},
    };
    uint32_t seed = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kernel " << c.kernelHeight << "x"
                                        << c.kernelWidth);
        const vImagePixelCount destHeight = c.destHeight ? c.destHeight : c.height - c.offsetY;
        const TestBuffer src = TestBuffer(c.width, c.height).fillRandom(seed++);
        const TestBuffer untouched = TestBuffer(c.width, destHeight, 4).fillRandom(seed++);
        std::vector<std::vector<uint8_t>> results;
        for (const vImage_Flags tiling : {kvImageNoFlags, kvImageDoNotTile}) {
            const vImage_Flags flags = kvImageEdgeExtend | tiling;
            TestBuffer dest = untouched;
            // Exactly as much scratch memory as the query asks for with the same flags.
            const vImage_Error bytes = vImageBoxConvolve_ARGB8888(src.get(), dest.get(), nullptr, 0, c.offsetY,
                                                                  c.kernelHeight, c.kernelWidth, nullptr,
                                                                  flags | kvImageGetTempBufferSize);
            ASSERT_GT(bytes, 0);
            void* scratch = std::malloc(static_cast<size_t>(bytes));
            EXPECT_EQ(kvImageNoError, vImageBoxConvolve_ARGB8888(src.get(), dest.get(), scratch, 0, c.offsetY,
                                                                 c.kernelHeight, c.kernelWidth, nullptr, flags));
            std::free(scratch);
            results.push_back(dest.bytes());
        }
        EXPECT_EQ(results[1], results[0]);
    }
}

TEST(vImageBoxConvolve, RejectsBadArgumentsLikeTheReference) {
    struct Case {
        uint32_t kernelHeight;
        uint32_t kernelWidth;
        vImage_Flags flags;
        vImagePixelCount offsetX;
        vImage_Error expected;
    };
    const Case cases[] = {
        {0, 3, kvImageEdgeExtend, 0, kvImageInvalidKernelSize},
        {3, 0, kvImageEdgeExtend, 0, kvImageInvalidKernelSize},
        {2, 3, kvImageEdgeExtend, 0, kvImageInvalidKernelSize},
        {3, 4, kvImageEdgeExtend | kvImageGetTempBufferSize, 0, kvImageInvalidKernelSize},
        {3, 3, kvImageNoFlags, 0, kvImageInvalidParameter},
        {3, 3, kvImageBackgroundColorFill, 0, kvImageInvalidParameter},
        {3, 3, kvImageTruncateKernel, 0, kvImageInvalidParameter},
        {3, 3, kvImageEdgeExtend | kvImageCopyInPlace, 0, kvImageInvalidParameter},
        {3, 3, kvImageEdgeExtend | 0x10000, 0, kvImageUnknownFlagsBit},
        {3, 3, kvImageEdgeExtend, 1, kvImageRoiLargerThanInputBuffer},
    };
    const TestBuffer src = TestBuffer(6, 4).fillRandom(3);
    TestBuffer dest(6, 4);
    const uint8_t background[4] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kernel " << c.kernelHeight << "x" << c.kernelWidth << " flags " << c.flags);
        EXPECT_EQ(c.expected, vImageBoxConvolve_ARGB8888(src.get(), dest.get(), nullptr, c.offsetX, 0, c.kernelHeight,
                                                         c.kernelWidth, background, c.flags));
        EXPECT_EQ(c.expected, vImageBoxConvolve_ARGB8888_Reference(src.get(), dest.get(), nullptr, c.offsetX, 0,
                                                                   c.kernelHeight, c.kernelWidth, background, c.flags));
    }
    EXPECT_EQ(kvImageNullPointerArgument,
              vImageBoxConvolve_ARGB8888(nullptr, dest.get(), nullptr, 0, 0, 3, 3, nullptr, kvImageEdgeExtend));
    // The sliding sums read source rows after the destination rows above them are written.
    TestBuffer inPlace = TestBuffer(6, 4).fillRandom(4);
    EXPECT_EQ(kvImageInvalidParameter, vImageBoxConvolve_ARGB8888(inPlace.get(), inPlace.get(), nullptr, 0, 0, 3, 3,
                                                                  nullptr, kvImageEdgeExtend));
}

namespace {

// Flips every byte of the rows it is given and counts how often each row came by, so a test sees
// that every row was finished once, in place, after all three passes.
struct RecordingFinisher {
    const vImage_Buffer* dest;
    std::mutex mutex;
    std::vector<int> timesFinished;

    explicit RecordingFinisher(const vImage_Buffer* buffer) : dest(buffer), timesFinished(buffer->height) {}

    static void finish(void* context, const vImage_Buffer* rows) {
        auto& self = *static_cast<RecordingFinisher*>(context);
        const auto first = static_cast<size_t>(static_cast<uint8_t*>(rows->data) - static_cast<uint8_t*>(self.dest->data)) /
                           self.dest->rowBytes;
        for (size_t y = 0; y < rows->height; ++y) {
            uint8_t* row = static_cast<uint8_t*>(rows->data) + y * rows->rowBytes;
            for (size_t i = 0; i < rows->width * 4; ++i) row[i] = static_cast<uint8_t>(row[i] ^ 0x5a);
        }
        const std::lock_guard lock(self.mutex);
        for (size_t y = first; y < first + rows->height; ++y) ++self.timesFinished[y];
    }
};

}  // namespace

// The three passes run together, band by band on several threads for 64K pixels and more, and
// equal three reference passes followed by the finishing step. Boxes taller than 257 rows, and
// the portable loops, take three ordinary passes instead.
TEST(vImageBoxConvolveThreeTimes, MatchesThreeReferencePassesAndFinishesEachRowOnce) {
    const BoxCase cases[] = {
        {1, 1, 3, 3},
        {5, 3, 57, 57},
        {9, 6, 3, 5, 4, 12},
        {17, 17, 7, 13, 36, 4},
        {37, 23, 35, 35},
        {101, 7, 1, 35},
        {64, 40, 35, 3, 0, 8},
        {11, 300, 259, 3},
        {9, 3, 1, 70001},
        // Bands whose passes start above and below their own rows, and boxes taller than a band.
        {1100, 64, 5, 3, 12, 0},
        {1030, 70, 17, 3},
        {1024, 96, 23, 1, 4, 4},
    };
    uint32_t seed = 500;
    for (const BoxCase& c : cases) {
        const TestBuffer src = TestBuffer(c.width, c.height, c.srcPadding).fillRandom(seed++);
        const TestBuffer untouched = TestBuffer(c.width, c.height, c.destPadding).fillRandom(seed++);
        TestBuffer reference = untouched;
        RecordingFinisher referenceFinisher(reference.get());
        ASSERT_EQ(kvImageNoError, vImageBoxConvolveThreeTimes_ARGB8888_Reference(
                                      src.get(), reference.get(), c.kernelHeight, c.kernelWidth,
                                      RecordingFinisher::finish, &referenceFinisher, kvImageEdgeExtend));
        for (const vImageInstructionSet instructions : InstructionSetsToTest({vImageInstructionSet::avx2})) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kernel " << c.kernelHeight << "x"
                                            << c.kernelWidth << " " << vImageInstructionSetName(instructions));
            TestBuffer fast = untouched;
            RecordingFinisher fastFinisher(fast.get());
            const vImageInstructionSetLimit limit(instructions);
            ASSERT_EQ(kvImageNoError, vImageBoxConvolveThreeTimes_ARGB8888(src.get(), fast.get(), c.kernelHeight,
                                                                           c.kernelWidth, RecordingFinisher::finish,
                                                                           &fastFinisher, kvImageEdgeExtend));
            EXPECT_EQ(reference.bytes(), fast.bytes());
            EXPECT_EQ(std::vector<int>(c.height, 1), fastFinisher.timesFinished);
        }
    }
}

TEST(vImageBoxConvolveThreeTimes, RejectsBadArgumentsLikeTheReference) {
    const TestBuffer src = TestBuffer(6, 4).fillRandom(3);
    TestBuffer dest(6, 4);
    TestBuffer shorter(6, 3);
    struct Case {
        vImage_Buffer* dest;
        uint32_t kernel;
        vImage_Flags flags;
        vImage_Error expected;
    };
    const Case cases[] = {
        {dest.get(), 2, kvImageEdgeExtend, kvImageInvalidKernelSize},
        {dest.get(), 3, kvImageNoFlags, kvImageInvalidParameter},
        {shorter.get(), 3, kvImageEdgeExtend, kvImageBufferSizeMismatch},
        {dest.get(), 3, kvImageEdgeExtend | kvImageGetTempBufferSize, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, vImageBoxConvolveThreeTimes_ARGB8888(src.get(), c.dest, c.kernel, c.kernel, nullptr,
                                                                   nullptr, c.flags));
        EXPECT_EQ(c.expected, vImageBoxConvolveThreeTimes_ARGB8888_Reference(src.get(), c.dest, c.kernel, c.kernel,
                                                                             nullptr, nullptr, c.flags));
    }
    EXPECT_EQ(kvImageInvalidParameter, vImageBoxConvolveThreeTimes_ARGB8888(src.get(), src.get(), 3, 3, nullptr,
                                                                            nullptr, kvImageEdgeExtend));
}
