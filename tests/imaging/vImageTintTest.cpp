#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "platform/imaging/vImageReference.h"
#include "tests/imaging/InstructionSets.h"
#include "tests/imaging/TestBuffer.h"

TEST(vImageTint, LaysTheColourOverAsWorkedOutByHand) {
    struct Case {
        const char* name;
        std::array<uint8_t, 4> color;
        bool opaque;
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // 76 + 200 x 179 / 255 = 76 + 140.39: the product rounds to 140.
        {"white at 0.3", {76, 76, 76, 76}, false, {200, 100, 0, 255}, {216, 146, 76, 255}},
        {"opaque result", {76, 76, 76, 76}, true, {200, 100, 0, 17}, {216, 146, 76, 255}},
        {"no colour keeps the pixel", {0, 0, 0, 0}, false, {9, 8, 7, 6}, {9, 8, 7, 6}},
        {"opaque colour covers", {1, 2, 3, 255}, false, {200, 100, 50, 255}, {1, 2, 3, 255}},
        // A colour brighter than its alpha over a bright pixel is held at 255.
        {"sums hold at 255", {250, 0, 0, 10}, false, {250, 0, 0, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestBuffer src = TestBuffer(1, 1).setPixels(c.pixel);
        TestBuffer fast(1, 1);
        TestBuffer reference(1, 1);
        ASSERT_EQ(kvImageNoError, vImageTint_ARGB8888(src.get(), fast.get(), c.color.data(), c.opaque, kvImageNoFlags));
        ASSERT_EQ(kvImageNoError, vImageTint_ARGB8888_Reference(src.get(), reference.get(), c.color.data(), c.opaque,
                                                                kvImageNoFlags));
        EXPECT_EQ(c.expected, fast.pixels());
        EXPECT_EQ(c.expected, reference.pixels());
    }
}

// Widths that are no multiple of the eight pixels a step takes, padded rows, images large enough to
// be split over threads, and the tint laid in place, with the portable loops and each vector set the
// processor has.
TEST(vImageTint, MatchesTheReferenceBitForBit) {
    struct Size {
        vImagePixelCount width;
        vImagePixelCount height;
        size_t padding;
    };
    uint32_t seed = 5;
    for (const std::array<uint8_t, 4> color : {std::array<uint8_t, 4>{76, 76, 76, 76}, {12, 200, 90, 201}, {0, 0, 0, 0}}) {
        for (const bool opaque : {false, true}) {
            for (const Size& size : {Size{1, 3, 0}, {7, 3, 12}, {9, 2, 4}, {64, 5, 0}, {203, 5, 8}, {1031, 67, 4}}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " padding " << size.padding
                                                << " alpha " << int{color[3]} << (opaque ? " opaque" : ""));
                const TestBuffer src = TestBuffer(size.width, size.height, size.padding).fillRandom(seed++);
                const TestBuffer untouched = TestBuffer(size.width, size.height, size.padding).fillRandom(seed++);
                TestBuffer reference = untouched;
                ASSERT_EQ(kvImageNoError, vImageTint_ARGB8888_Reference(src.get(), reference.get(), color.data(), opaque,
                                                                        kvImageNoFlags));
                for (const vImageInstructionSet instructions : InstructionSetsToTest({vImageInstructionSet::avx2})) {
                    SCOPED_TRACE(vImageInstructionSetName(instructions));
                    const vImageInstructionSetLimit limit(instructions);
                    TestBuffer fast = untouched;
                    TestBuffer inPlace = src;
                    ASSERT_EQ(kvImageNoError,
                              vImageTint_ARGB8888(src.get(), fast.get(), color.data(), opaque, kvImageNoFlags));
                    ASSERT_EQ(kvImageNoError,
                              vImageTint_ARGB8888(inPlace.get(), inPlace.get(), color.data(), opaque, kvImageNoFlags));
                    EXPECT_EQ(reference.bytes(), fast.bytes());
                    EXPECT_EQ(reference.pixels(), inPlace.pixels());
                }
            }
        }
    }
}

TEST(vImageTint, RefusesMismatchedBuffers) {
    const TestBuffer src(4, 4);
    TestBuffer dest(4, 3);
    const uint8_t color[4] = {};
    EXPECT_EQ(kvImageBufferSizeMismatch, vImageTint_ARGB8888(src.get(), dest.get(), color, false, kvImageNoFlags));
    EXPECT_EQ(kvImageNullPointerArgument, vImageTint_ARGB8888(src.get(), dest.get(), nullptr, false, kvImageNoFlags));
}
