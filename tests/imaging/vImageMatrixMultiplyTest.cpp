#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "platform/imaging/vImageReference.h"
#include "tests/imaging/InstructionSets.h"
#include "tests/imaging/TestBuffer.h"

namespace {

using Matrix = std::array<int16_t, 16>;

// Rows are source channels and columns destination channels, both in memory order.
constexpr Matrix kIdentity = {1, 0, 0, 0, /**/ 0, 1, 0, 0, /**/ 0, 0, 1, 0, /**/ 0, 0, 0, 1};

Matrix withEntries(Matrix matrix, std::initializer_list<std::pair<int, int16_t>> entries) {
    for (const auto& [index, value] : entries) matrix[index] = value;
    return matrix;
}

// A saturation boost by 1.8 in 1/256ths: every column sums to 256, so greys stay grey.
constexpr Matrix kSaturation = {446, -15, -15, 0, /**/ -146, 315, -146, 0, /**/ -44, -44, 417, 0, /**/ 0, 0, 0, 256};

}  // namespace

TEST(vImageMatrixMultiply, MixesClampsAndTruncatesAsWorkedOutByHand) {
    struct Case {
        const char* name;
        std::vector<uint8_t> pixel;
        Matrix matrix;
        int32_t divisor;
        std::optional<std::array<int16_t, 4>> preBias;
        std::optional<std::array<int32_t, 4>> postBias;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"identity", {10, 20, 30, 40}, kIdentity, 1, {}, {}, {10, 20, 30, 40}},
        {"identity in 256ths", {10, 20, 30, 40}, withEntries({}, {{0, 256}, {5, 256}, {10, 256}, {15, 256}}), 256,
         {}, {}, {10, 20, 30, 40}},
        // Source channel 0 adds twice its value to destination channel 1, not the other way round.
        {"row is source", {10, 20, 30, 40}, withEntries(kIdentity, {{1, 2}}), 1, {}, {}, {10, 40, 30, 40}},
        {"negative clamps to 0", {10, 20, 30, 40}, withEntries(kIdentity, {{4, -1}}), 1, {}, {}, {0, 20, 30, 40}},
        {"overflow clamps to 255", {200, 20, 30, 40}, withEntries(kIdentity, {{0, 2}}), 1, {}, {}, {255, 20, 30, 40}},
        {"511/256 truncates to 1", {1, 0, 0, 0}, withEntries(kIdentity, {{0, 511}}), 256, {}, {}, {1, 0, 0, 0}},
        {"-511/-256 truncates to 1", {1, 0, 0, 0}, withEntries(kIdentity, {{0, -511}}), -256, {}, {}, {1, 0, 0, 0}},
        {"-1/256 is 0", {1, 0, 0, 0}, withEntries(kIdentity, {{0, -1}}), 256, {}, {}, {0, 0, 0, 0}},
        {"-1000/-7 truncates to 142", {200, 0, 0, 0}, withEntries(kIdentity, {{0, -5}}), -7, {}, {}, {142, 0, 0, 0}},
        // A float reciprocal of 41 is a little small: 41 times it truncates to 0.
        {"41/41 is exactly 1", {41, 0, 0, 0}, kIdentity, 41, {}, {}, {1, 0, 0, 0}},
        // A float would round 16777219 up to 16777220, which is 4 x 4194305.
        {"sums beyond float precision stay exact", {0, 0, 0, 0}, {}, 4194305, {}, {{16777219, 0, 0, 0}}, {3, 0, 0, 0}},
        {"saturation", {50, 100, 150, 255}, kSaturation, 256, {}, {}, {4, 94, 184, 255}},
        {"grey stays grey", {100, 100, 100, 255}, kSaturation, 256, {}, {}, {100, 100, 100, 255}},
        // ((10 + 5) * 2 + 3) / 4 = 8: the pre-bias is added before multiplying, the post-bias
        // before dividing.
        {"biases", {10, 0, 0, 0}, withEntries(kIdentity, {{0, 2}}), 4, {{5, 0, 0, 0}}, {{3, 0, 0, 0}}, {8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t* pre = c.preBias ? c.preBias->data() : nullptr;
        const int32_t* post = c.postBias ? c.postBias->data() : nullptr;
        const TestBuffer src = TestBuffer(1, 1).setPixels(c.pixel);
        TestBuffer fast(1, 1);
        TestBuffer reference(1, 1);
        ASSERT_EQ(kvImageNoError, vImageMatrixMultiply_ARGB8888(src.get(), fast.get(), c.matrix.data(), c.divisor, pre,
                                                                post, kvImageNoFlags));
        ASSERT_EQ(kvImageNoError, vImageMatrixMultiply_ARGB8888_Reference(src.get(), reference.get(), c.matrix.data(),
                                                                          c.divisor, pre, post, kvImageNoFlags));
        EXPECT_EQ(c.expected, fast.pixels());
        EXPECT_EQ(c.expected, reference.pixels());
    }
}

TEST(vImageMatrixMultiply, MatchesTheReferenceBitForBit) {
    struct Case {
        int16_t largestEntry;
        int32_t divisor;
        bool biases;
    };
    const Case cases[] = {
        {300, 256, false},
        {300, 256, true},
        {300, -256, true},
        {1000, 1, false},
        {300, 3, true},
        {300, -7, false},
        {2000, 1000, true},
        {300, 1 << 20, false},
        {300, std::numeric_limits<int32_t>::min(), false},
        // Sums this large leave the range in which floats hold integers exactly.
        {std::numeric_limits<int16_t>::max(), 12345, true},
        {std::numeric_limits<int16_t>::max(), 65536, false},
    };
    std::mt19937 random(11);
    const auto uniform = [&random](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    for (const Case& c : cases) {
        Matrix matrix;
        for (int16_t& entry : matrix) entry = static_cast<int16_t>(uniform(-c.largestEntry, c.largestEntry));
        std::array<int16_t, 4> pre{};
        std::array<int32_t, 4> post{};
        for (int16_t& bias : pre) bias = static_cast<int16_t>(uniform(-300, 300));
        for (int32_t& bias : post) bias = static_cast<int32_t>(uniform(-100000, 100000));
        const int16_t* preBias = c.biases ? pre.data() : nullptr;
        const int32_t* postBias = c.biases ? post.data() : nullptr;
        struct Size {
            vImagePixelCount width;
            vImagePixelCount height;
            size_t padding;
        };
        // The last two are large enough to be split into bands of rows on several threads, the
        // last into bands of unequal height.
        for (const Size& size : {Size{1, 5, 0}, {13, 5, 12}, {64, 5, 0}, {203, 5, 4}, {1024, 64, 0}, {1031, 67, 8}}) {
            SCOPED_TRACE(testing::Message() << "entries up to " << c.largestEntry << " divisor " << c.divisor
                                            << " size " << size.width << "x" << size.height);
            const TestBuffer src =
                TestBuffer(size.width, size.height, size.padding).fillRandom(static_cast<uint32_t>(size.width));
            const TestBuffer untouched = TestBuffer(size.width, size.height, size.padding).fillRandom(99);
            TestBuffer reference = untouched;
            ASSERT_EQ(kvImageNoError,
                      vImageMatrixMultiply_ARGB8888_Reference(src.get(), reference.get(), matrix.data(), c.divisor,
                                                              preBias, postBias, kvImageNoFlags));
            for (const vImageInstructionSet instructions : InstructionSetsToTest({vImageInstructionSet::avx2})) {
                SCOPED_TRACE(vImageInstructionSetName(instructions));
                const vImageInstructionSetLimit limit(instructions);
                TestBuffer fast = untouched;
                TestBuffer singleThread = untouched;
                TestBuffer inPlace = src;
                ASSERT_EQ(kvImageNoError, vImageMatrixMultiply_ARGB8888(src.get(), fast.get(), matrix.data(),
                                                                        c.divisor, preBias, postBias, kvImageNoFlags));
                ASSERT_EQ(kvImageNoError,
                          vImageMatrixMultiply_ARGB8888(src.get(), singleThread.get(), matrix.data(), c.divisor,
                                                        preBias, postBias, kvImageDoNotTile));
                ASSERT_EQ(kvImageNoError, vImageMatrixMultiply_ARGB8888(inPlace.get(), inPlace.get(), matrix.data(),
                                                                        c.divisor, preBias, postBias, kvImageNoFlags));
                EXPECT_EQ(reference.bytes(), fast.bytes());
                EXPECT_EQ(reference.bytes(), singleThread.bytes());
                EXPECT_EQ(reference.pixels(), inPlace.pixels());
            }
        }
    }
}

TEST(vImageMatrixMultiply, RejectsBadArgumentsLikeTheReference) {
    const TestBuffer src = TestBuffer(4, 3).fillRandom(5);
    TestBuffer dest(4, 3);
    TestBuffer narrower(3, 3);
    struct Case {
        vImage_Buffer* dest;
        const int16_t* matrix;
        int32_t divisor;
        vImage_Flags flags;
        vImage_Error expected;
    };
    const Case cases[] = {
        {dest.get(), nullptr, 1, kvImageNoFlags, kvImageNullPointerArgument},
        {dest.get(), kIdentity.data(), 0, kvImageNoFlags, kvImageInvalidParameter},
        {narrower.get(), kIdentity.data(), 1, kvImageNoFlags, kvImageBufferSizeMismatch},
        {dest.get(), kIdentity.data(), 1, 0x10000, kvImageUnknownFlagsBit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected,
                  vImageMatrixMultiply_ARGB8888(src.get(), c.dest, c.matrix, c.divisor, nullptr, nullptr, c.flags));
        EXPECT_EQ(c.expected, vImageMatrixMultiply_ARGB8888_Reference(src.get(), c.dest, c.matrix, c.divisor, nullptr,
                                                                      nullptr, c.flags));
    }
}
