#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/graphics/PixelBufferPool.h"
#include "platform/imaging/vImage.h"
#include "platform/imaging/private/vImageArguments.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "platform/imaging/vImageTiling.h"

#if QB_X86_LOOPS
#include <immintrin.h>
#endif

// The box sum is separable and slides. For each output row the column sums (the kernel_height
// source rows around it, added per column and channel) are updated by adding the row that enters
// the box and subtracting the row that leaves it; along the row the box sum is updated by adding the
// column sum that enters and subtracting the one that leaves. Each pixel therefore costs the same
// whatever the kernel size, and since nothing is rounded before the final division the result is
// exactly the plain sum divided.
//
// Usual boxes take the fast path: 32-bit sums in vector lanes and a division by a float reciprocal
// that is checked to be exact for every sum the box can produce. Boxes too large for that take a
// plain path with 64-bit sums and integer division, which slides just the same.

namespace {

using Bytes4 = uint8_t __attribute__((vector_size(4)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using I16x8 = int16_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));
using U32x4 = uint32_t __attribute__((vector_size(16)));
using F32x4 = float __attribute__((vector_size(16)));

// Four 64-bit channel sums, for boxes too large for 32-bit sums.
struct U64x4 {
    uint64_t lane[4];

    U64x4& operator+=(const U64x4& other) {
        for (int c = 0; c < 4; ++c) lane[c] += other.lane[c];
        return *this;
    }
    U64x4& operator-=(const U64x4& other) {
        for (int c = 0; c < 4; ++c) lane[c] -= other.lane[c];
        return *this;
    }
    friend U64x4 operator-(U64x4 a, const U64x4& b) { return a -= b; }
};

U32x4 widen(const uint8_t* pixel, U32x4) {
    Bytes4 bytes;
    std::memcpy(&bytes, pixel, 4);
    return __builtin_convertvector(bytes, U32x4);
}

U64x4 widen(const uint8_t* pixel, const U64x4&) { return {{pixel[0], pixel[1], pixel[2], pixel[3]}}; }

// A pixel's sums repeated count times. 32-bit sums are only used for boxes whose whole sum fits, so
// a repeat count (less than the area) fits too.
U32x4 repeated(U32x4 sums, uint64_t count) { return sums * static_cast<uint32_t>(count); }

U64x4 repeated(U64x4 sums, uint64_t count) {
    for (uint64_t& lane : sums.lane) lane *= count;
    return sums;
}

template <typename Pixel>
void slideColumnsPixelByPixel(Pixel* columns, const uint8_t* added, const uint8_t* removed, uint64_t count) {
    for (uint64_t x = 0; x < count; ++x) columns[x] += widen(added + 4 * x, Pixel{}) - widen(removed + 4 * x, Pixel{});
}

void slideColumns(U64x4* columns, const uint8_t* added, const uint8_t* removed, uint64_t width, vImageInstructionSet) {
    slideColumnsPixelByPixel(columns, added, removed, width);
}

// The difference of two rows of bytes fits in 16 bits, so four pixels at a time are subtracted as
// 16-bit lanes and only then sign-extended into the 32-bit sums.
void slideColumnsPortable(U32x4* columns, const uint8_t* added, const uint8_t* removed, uint64_t width) {
    const Bytes16 zero{};
    const Bytes16 lowBytes{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23};
    const Bytes16 highBytes{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31};
    const I16x8 lowHalves{0, 0, 1, 1, 2, 2, 3, 3};
    const I16x8 highHalves{4, 4, 5, 5, 6, 6, 7, 7};
    uint64_t x = 0;
    for (; x + 4 <= width; x += 4) {
        Bytes16 in;
        Bytes16 out;
        std::memcpy(&in, added + 4 * x, 16);
        std::memcpy(&out, removed + 4 * x, 16);
        const I16x8 low = std::bit_cast<I16x8>(__builtin_shuffle(in, zero, lowBytes)) -
                          std::bit_cast<I16x8>(__builtin_shuffle(out, zero, lowBytes));
        const I16x8 high = std::bit_cast<I16x8>(__builtin_shuffle(in, zero, highBytes)) -
                           std::bit_cast<I16x8>(__builtin_shuffle(out, zero, highBytes));
        // Pairing each 16-bit difference with itself and shifting the 32-bit lane right by 16
        // sign-extends it.
        columns[x] += std::bit_cast<U32x4>(std::bit_cast<I32x4>(__builtin_shuffle(low, lowHalves)) >> 16);
        columns[x + 1] += std::bit_cast<U32x4>(std::bit_cast<I32x4>(__builtin_shuffle(low, highHalves)) >> 16);
        columns[x + 2] += std::bit_cast<U32x4>(std::bit_cast<I32x4>(__builtin_shuffle(high, lowHalves)) >> 16);
        columns[x + 3] += std::bit_cast<U32x4>(std::bit_cast<I32x4>(__builtin_shuffle(high, highHalves)) >> 16);
    }
    slideColumnsPixelByPixel(columns + x, added + 4 * x, removed + 4 * x, width - x);
}

#if QB_X86_LOOPS
// Two pixels at a time, widened straight from bytes into one register of eight 32-bit sums.
QB_AVX2_LOOP void slideColumnsAvx2(U32x4* columns, const uint8_t* added, const uint8_t* removed, uint64_t width) {
    uint64_t x = 0;
    for (; x + 2 <= width; x += 2) {
        const __m256i in = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(added + 4 * x)));
        const __m256i out = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(removed + 4 * x)));
        auto* sums = reinterpret_cast<__m256i*>(columns + x);
        _mm256_storeu_si256(sums, _mm256_add_epi32(_mm256_loadu_si256(sums), _mm256_sub_epi32(in, out)));
    }
    slideColumnsPixelByPixel(columns + x, added + 4 * x, removed + 4 * x, width - x);
}

#endif

void slideColumns(U32x4* columns, const uint8_t* added, const uint8_t* removed, uint64_t width,
                  [[maybe_unused]] vImageInstructionSet loops) {
#if QB_X86_LOOPS
    if (loops == vImageInstructionSet::avx2) return slideColumnsAvx2(columns, added, removed, width);
#endif
    slideColumnsPortable(columns, added, removed, width);
}

// Divides eight pixels' box sums, rounded, by the area with one float multiplication each (see
// FloatReciprocal), two pixels to a register, and narrows them to 32 bytes.
[[gnu::always_inline]] inline void divideEight(const U32x4* sums, uint8_t* bytes, uint32_t half, float reciprocal) {
    using U32x8 = uint32_t __attribute__((vector_size(32)));
    using I32x8 = int32_t __attribute__((vector_size(32)));
    using F32x8 = float __attribute__((vector_size(32)));
    using U16x16 = uint16_t __attribute__((vector_size(32)));
    using Bytes32 = uint8_t __attribute__((vector_size(32)));
    I32x8 quotients[4];
    for (int i = 0; i < 4; ++i) {
        U32x8 rounded;
        std::memcpy(&rounded, sums + 2 * i, 32);
        rounded += half;
        quotients[i] = __builtin_convertvector(
            __builtin_convertvector(reinterpret_cast<I32x8>(rounded), F32x8) * reciprocal, I32x8);
    }
    // Every quotient is 0...255, so keeping the low half of each lane, then the low byte, narrows
    // without changing it. (Casting between vectors of one size reinterprets the bits as bit_cast
    // would, without a call that passes a wide vector.)
    const U16x16 evenHalves{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    const U16x16 first =
        __builtin_shuffle(reinterpret_cast<U16x16>(quotients[0]), reinterpret_cast<U16x16>(quotients[1]), evenHalves);
    const U16x16 second =
        __builtin_shuffle(reinterpret_cast<U16x16>(quotients[2]), reinterpret_cast<U16x16>(quotients[3]), evenHalves);
    const Bytes32 evenBytes{0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                            32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62};
    const Bytes32 result =
        __builtin_shuffle(reinterpret_cast<Bytes32>(first), reinterpret_cast<Bytes32>(second), evenBytes);
    std::memcpy(bytes, &result, 32);
}

// Divides a stretch of box sums, eight pixels at a time.
[[gnu::always_inline]] inline void divideRowLoop(const U32x4* sums, uint8_t* out, uint64_t width, uint32_t half,
                                                 float reciprocal) {
    uint64_t x = 0;
    for (; x + 8 <= width; x += 8) divideEight(sums + x, out + 4 * x, half, reciprocal);
    if (x < width) {
        U32x4 rest[8] = {};
        uint8_t bytes[32];
        std::copy(sums + x, sums + width, rest);
        divideEight(rest, bytes, half, reciprocal);
        std::memcpy(out + 4 * x, bytes, 4 * (width - x));
    }
}

#if QB_X86_LOOPS
QB_AVX2_LOOP void divideRowAvx2(const U32x4* sums, uint8_t* out, uint64_t width, uint32_t half, float reciprocal) {
    divideRowLoop(sums, out, width, half, reciprocal);
}
#endif

void divideRow(const U32x4* sums, uint8_t* out, uint64_t width, uint32_t half, float reciprocal,
               [[maybe_unused]] vImageInstructionSet loops) {
#if QB_X86_LOOPS
    if (loops == vImageInstructionSet::avx2) return divideRowAvx2(sums, out, width, half, reciprocal);
#endif
    divideRowLoop(sums, out, width, half, reciprocal);
}

// Averages the pixels from begin to end of a row away from its edges, where the columns entering
// and leaving the box simply advance; sum holds the box sum at begin. Two neighbouring pixels'
// sums travel together in one AVX2 register, and each step adds two columns' worth of change to
// both, so the running sum's chain of additions is half as long; every eight pixels are divided and
// stored at once, without a round trip through memory. The last few pixels' sums are left in sums
// for the caller to divide along with the edge; answers where they start, and leaves sum holding the
// box sum at end.
[[gnu::always_inline]] inline uint64_t slideInteriorLoop(const U32x4* columns, U32x4* sums, uint8_t* out,
                                                         uint64_t begin, uint64_t end, uint64_t firstCentre,
                                                         uint64_t radius, U32x4* sum, uint32_t half,
                                                         float reciprocal) {
    using U32x8 = uint32_t __attribute__((vector_size(32)));
    // The columns entering and leaving the box of pixel x are centre + radius + 1 and centre - radius.
    const U32x4* entering = columns + firstCentre + radius + 1 - begin;
    const U32x4* leaving = columns + firstCentre - radius - begin;
    uint64_t x = begin;
    U32x4 current = *sum;
    // The change from pixel x to x + 1 is entering[x] - leaving[x]; a register holds those of two
    // pixels at a time, and a step of two pixels adds the change at x and x + 1 to the first sum and
    // the change at x + 1 and x + 2 to the second. Eight pixels thus need the changes up to x + 9.
    if (x + 9 < end) {
        const auto changes = [entering, leaving](uint64_t at, U32x8& change) {
            U32x8 entered, left;
            std::memcpy(&entered, entering + at, 32);
            std::memcpy(&left, leaving + at, 32);
            change = entered - left;
        };
        const U32x4 next = current + entering[x] - leaving[x];
        U32x8 pair;
        std::memcpy(&pair, &current, 16);
        std::memcpy(reinterpret_cast<uint8_t*>(&pair) + 16, &next, 16);
        U32x8 change;
        changes(x, change);
        const U32x8 middle{4, 5, 6, 7, 8, 9, 10, 11};
        U32x4 eight[8];
        for (; x + 9 < end; x += 8) {
            for (uint64_t step = 0; step < 8; step += 2) {
                std::memcpy(eight + step, &pair, 32);
                U32x8 following;
                changes(x + step + 2, following);
                pair += change + __builtin_shuffle(change, following, middle);
                change = following;
            }
            divideEight(eight, out + 4 * x, half, reciprocal);
        }
        std::memcpy(&current, &pair, 16);
    }
    const uint64_t rest = x;
    for (; x < end; ++x) {
        sums[x] = current;
        current += entering[x] - leaving[x];
    }
    *sum = current;
    return rest;
}

#if QB_X86_LOOPS
QB_AVX2_LOOP uint64_t slideInteriorAvx2(const U32x4* columns, U32x4* sums, uint8_t* out, uint64_t begin, uint64_t end,
                                        uint64_t firstCentre, uint64_t radius, U32x4* sum, uint32_t half,
                                        float reciprocal) {
    return slideInteriorLoop(columns, sums, out, begin, end, firstCentre, radius, sum, half, reciprocal);
}
#endif

uint64_t slideInterior(const U32x4* columns, U32x4* sums, uint8_t* out, uint64_t begin, uint64_t end,
                       uint64_t firstCentre, uint64_t radius, U32x4* sum, uint32_t half, float reciprocal,
                       [[maybe_unused]] vImageInstructionSet loops) {
#if QB_X86_LOOPS
    if (loops == vImageInstructionSet::avx2) {
        return slideInteriorAvx2(columns, sums, out, begin, end, firstCentre, radius, sum, half, reciprocal);
    }
#endif
    return slideInteriorLoop(columns, sums, out, begin, end, firstCentre, radius, sum, half, reciprocal);
}

// Where a box of the given radius around centre lies along an axis of size positions, in the terms
// edge extension needs: how many positions fall before the first (and repeat it), how many fall
// after the last (and repeat it), and the range [first, last] in between.
struct Window {
    uint64_t repeatsOfFirst;
    uint64_t repeatsOfLast;
    uint64_t first;
    uint64_t last;

    Window(uint64_t centre, uint64_t radius, uint64_t size)
        : repeatsOfFirst(radius > centre ? radius - centre : 0),
          repeatsOfLast(centre + radius > size - 1 ? centre + radius - (size - 1) : 0),
          first(centre > radius ? centre - radius : 0), last(std::min(centre + radius, size - 1)) {}
};

// The positions entering and leaving a box that moves from centre to centre + 1, with positions
// beyond the edges replaced by the edge.
uint64_t entering(uint64_t centre, uint64_t radius, uint64_t size) { return std::min(centre + radius + 1, size - 1); }
uint64_t leaving(uint64_t centre, uint64_t radius) { return centre > radius ? centre - radius : 0; }

template <typename Pixel>
class BoxConvolution {
public:
    BoxConvolution(const vImage_Buffer& src, vImagePixelCount offsetX, vImagePixelCount offsetY,
                   uint32_t kernelHeight, uint32_t kernelWidth, Pixel* columns, vImageInstructionSet loops)
        : src_(src), offsetX_(offsetX), offsetY_(offsetY), radiusY_(kernelHeight / 2), radiusX_(kernelWidth / 2),
          columns_(columns), loops_(loops) {}

    // Runs averageRow(*this, destination row, width) once the column sums are ready for each of the
    // given destination rows. The sums start from scratch at the first of them, so bands of rows can
    // run independently.
    template <typename RowAverager>
    void run(const vImage_Buffer& dest, vImageRowRange rows, const RowAverager& averageRow) {
        startColumns(offsetY_ + rows.begin);
        for (uint64_t y = rows.begin; y < rows.end; ++y) {
            if (y > rows.begin) moveColumnsDown(offsetY_ + y - 1);
            averageRow(*this, static_cast<uint8_t*>(dest.data) + y * dest.rowBytes, dest.width);
        }
    }

    // Calls sink(x, box sum) for the boxes around the first count pixels of the region's row.
    template <typename Sink>
    void slideAlongRow(uint64_t count, Sink&& sink) const {
        const RowStart start = startRow(count);
        Pixel sum = start.sum;
        uint64_t x = 0;
        for (; x < start.interiorBegin; ++x) slideNearEdge(x, sum, sink);
        for (; x < start.interiorEnd; ++x) {
            sink(x, sum);
            const uint64_t centre = offsetX_ + x;
            const Pixel change = columns_[centre + radiusX_ + 1] - columns_[centre - radiusX_];
            sum += change;
        }
        for (; x < count; ++x) slideNearEdge(x, sum, sink);
    }

    // Writes the first count pixels of the region's row: each box sum plus half, times reciprocal.
    // The pixels near the edges go through the row scratch, the others straight to out.
    void averageRow(uint8_t* out, uint64_t count, uint32_t half, float reciprocal) const
        requires std::is_same_v<Pixel, U32x4>
    {
        U32x4* sums = rowScratch();
        const auto store = [sums](uint64_t x, U32x4 sum) { sums[x] = sum; };
        const RowStart start = startRow(count);
        U32x4 sum = start.sum;
        uint64_t x = 0;
        for (; x < start.interiorBegin; ++x) slideNearEdge(x, sum, store);
        // Where the sums left to divide start: the row's start, unless the interior wrote its pixels.
        uint64_t rest = 0;
        if (x < start.interiorEnd) {
            divideRow(sums, out, x, half, reciprocal, loops_);
            rest = slideInterior(columns_, sums, out, x, start.interiorEnd, offsetX_ + x, radiusX_, &sum, half,
                                 reciprocal, loops_);
            x = start.interiorEnd;
        }
        for (; x < count; ++x) slideNearEdge(x, sum, store);
        divideRow(sums + rest, out + 4 * rest, count - rest, half, reciprocal, loops_);
    }

    // The scratch memory holds the column sums of the source row and the box sums of one
    // destination row.
    static size_t scratchBytes(const vImage_Buffer& src, const vImage_Buffer& dest) {
        return (src.width + dest.width) * sizeof(Pixel);
    }

    Pixel* rowScratch() const { return columns_ + src_.width; }

private:
    // The box sum at the row's first pixel, and the pixels between which the columns entering and
    // leaving the box simply advance, which keeps the loops that do most of the work free of
    // clamping.
    struct RowStart {
        Pixel sum;
        uint64_t interiorBegin;
        uint64_t interiorEnd;
    };

    RowStart startRow(uint64_t count) const {
        const uint64_t size = src_.width;
        const Window window(offsetX_, radiusX_, size);
        Pixel sum = repeated(columns_[0], window.repeatsOfFirst);
        sum += repeated(columns_[size - 1], window.repeatsOfLast);
        for (uint64_t x = window.first; x <= window.last; ++x) sum += columns_[x];
        const uint64_t interiorBegin = std::min(count, radiusX_ + 1 > offsetX_ ? radiusX_ + 1 - offsetX_ : 0);
        const uint64_t interiorEnd =
            size > radiusX_ + 1 + offsetX_ ? std::min(count, size - 1 - radiusX_ - offsetX_) : 0;
        return {sum, interiorBegin, interiorEnd};
    }

    template <typename Sink>
    void slideNearEdge(uint64_t x, Pixel& sum, Sink& sink) const {
        sink(x, sum);
        const uint64_t centre = offsetX_ + x;
        sum += columns_[entering(centre, radiusX_, src_.width)] - columns_[leaving(centre, radiusX_)];
    }

    const uint8_t* row(uint64_t y) const { return static_cast<const uint8_t*>(src_.data) + y * src_.rowBytes; }

    void addRow(uint64_t y, uint64_t times) {
        const uint8_t* pixels = row(y);
        for (uint64_t x = 0; x < src_.width; ++x) columns_[x] += repeated(widen(pixels + 4 * x, Pixel{}), times);
    }

    void startColumns(uint64_t centreY) {
        const Window window(centreY, radiusY_, src_.height);
        std::fill(columns_, columns_ + src_.width, Pixel{});
        addRow(0, window.repeatsOfFirst);
        addRow(src_.height - 1, window.repeatsOfLast);
        for (uint64_t y = window.first; y <= window.last; ++y) addRow(y, 1);
    }

    // Moves the column sums from the box around row centreY to the box around the row below it.
    void moveColumnsDown(uint64_t centreY) {
        const uint64_t in = entering(centreY, radiusY_, src_.height);
        const uint64_t out = leaving(centreY, radiusY_);
        if (in != out) slideColumns(columns_, row(in), row(out), src_.width, loops_);
    }

    const vImage_Buffer& src_;
    uint64_t offsetX_;
    uint64_t offsetY_;
    uint64_t radiusY_;
    uint64_t radiusX_;
    Pixel* columns_;
    vImageInstructionSet loops_;
};

// Divides rounded box sums (the sum plus half the area) by the area with one float multiplication.
// The quotient estimate grows with the sum, so it is exact for every sum once it is exact at both
// ends of each quotient's range of sums (q * area and q * area + area - 1); the constructor checks
// those 512 points for a reciprocal rounded slightly up. Sums must be exact in a float, so areas
// above 2^16 are left to the plain path; in practice the check holds for every area below 24000.
class FloatReciprocal {
public:
    static std::optional<FloatReciprocal> find(uint64_t area) {
        if (area > (uint64_t{1} << 16)) return std::nullopt;
        float candidate = static_cast<float>(1.0 / static_cast<double>(area));
        for (int attempt = 0; attempt < 4; ++attempt) {
            candidate = std::nextafter(candidate, 1.0f);
            if (isExact(candidate, static_cast<uint32_t>(area))) return FloatReciprocal(candidate, area);
        }
        return std::nullopt;
    }

    void operator()(const BoxConvolution<U32x4>& box, uint8_t* out, uint64_t width) const {
        box.averageRow(out, width, half_, reciprocal_);
    }

    float reciprocal() const { return reciprocal_; }
    uint32_t half() const { return half_; }

private:
    FloatReciprocal(float reciprocal, uint64_t area)
        : reciprocal_(reciprocal), half_(static_cast<uint32_t>(area / 2)) {}

    static int32_t quotient(uint32_t n, float reciprocal) {
        return static_cast<int32_t>(static_cast<float>(n) * reciprocal);
    }

    static bool isExact(float reciprocal, uint32_t area) {
        for (uint32_t q = 0; q < 256; ++q) {
            if (quotient(q * area, reciprocal) != static_cast<int32_t>(q)) return false;
            if (quotient(q * area + area - 1, reciprocal) != static_cast<int32_t>(q)) return false;
        }
        return true;
    }

    float reciprocal_;
    uint32_t half_;
};

#if QB_X86_LOOPS
// The AVX2 path for boxes up to 257 rows tall, whose column sums (at most 257 x 255) fit in 16-bit
// lanes: moving the columns down a row then handles eight pixels per 256-bit register instead of
// two, and the column sums take half the cache. Along the row the box sums need 32 bits; each step
// widens the columns entering and leaving the box straight from memory, two pixels at a time, and
// keeps two neighbouring pixels' sums in one register as the 32-bit path does. Every box sum carries
// half the area from the start, so dividing is a conversion, a multiplication and a truncation,
// exactly as in the other paths.
class NarrowColumnBox {
public:
    static constexpr uint32_t kTallestKernel = 257;

    static bool applies(uint32_t kernelHeight, vImageInstructionSet loops) {
        return kernelHeight <= kTallestKernel && loops == vImageInstructionSet::avx2;
    }

    // Where the source rows are: a picture, or a ring that keeps source row y in slot y % ringRows.
    struct Rows {
        const uint8_t* first;
        size_t rowBytes;
        uint64_t width;
        uint64_t height;
        uint64_t ringRows = 0;

        static Rows of(const vImage_Buffer& buffer) {
            return {static_cast<const uint8_t*>(buffer.data), buffer.rowBytes, buffer.width, buffer.height};
        }
        const uint8_t* operator[](uint64_t y) const { return first + (ringRows ? y % ringRows : y) * rowBytes; }
    };

    // columns must hold 4 x width 16-bit sums.
    NarrowColumnBox(const Rows& src, vImagePixelCount offsetX, vImagePixelCount offsetY, uint32_t kernelHeight,
                    uint32_t kernelWidth, const FloatReciprocal& division, uint16_t* columns)
        : src_(src), offsetX_(offsetX), offsetY_(offsetY), radiusY_(kernelHeight / 2), radiusX_(kernelWidth / 2),
          half_(division.half()), reciprocal_(division.reciprocal()), columns_(columns) {}

    // Writes the given rows of dest; the column sums start from scratch at the first of them, so
    // bands of rows can run independently.
    void run(const vImage_Buffer& dest, vImageRowRange rows) {
        for (uint64_t y = rows.begin; y < rows.end; ++y) {
            averageRowAround(offsetY_ + y, y == rows.begin, static_cast<uint8_t*>(dest.data) + y * dest.rowBytes,
                             dest.width);
        }
    }

    // Writes the first count pixels of the row whose boxes centre on source row centreY: the
    // column sums start afresh there, or move down from the row above, which the previous call
    // wrote.
    void averageRowAround(uint64_t centreY, bool startsAfresh, uint8_t* out, uint64_t count) {
        if (startsAfresh) {
            startColumns(centreY);
        } else {
            moveColumnsDown(centreY - 1);
        }
        averageRow(out, count);
    }

private:
    // Sums the columns of the box around source row centreY afresh.
    void startColumns(uint64_t centreY) {
        const Window window(centreY, radiusY_, src_.height);
        std::fill(columns_, columns_ + 4 * src_.width, uint16_t{0});
        addRow(0, window.repeatsOfFirst);
        addRow(src_.height - 1, window.repeatsOfLast);
        for (uint64_t y = window.first; y <= window.last; ++y) addRow(y, 1);
    }

    // Moves the column sums from the box around row centreY to the box around the row below it.
    // The sums wrap around in 16 bits on the way, but each ends where the true sum is, which fits.
    QB_AVX2_LOOP void moveColumnsDown(uint64_t centreY) {
        const uint64_t enteringRow = entering(centreY, radiusY_, src_.height);
        const uint64_t leavingRow = leaving(centreY, radiusY_);
        if (enteringRow == leavingRow) return;
        const uint8_t* added = src_[enteringRow];
        const uint8_t* removed = src_[leavingRow];
        const uint64_t bytes = 4 * src_.width;
        uint64_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            const __m256i in = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(added + i)));
            const __m256i out = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(removed + i)));
            auto* sums = reinterpret_cast<__m256i*>(columns_ + i);
            _mm256_storeu_si256(sums, _mm256_add_epi16(_mm256_loadu_si256(sums), _mm256_sub_epi16(in, out)));
        }
        for (; i < bytes; ++i) columns_[i] = static_cast<uint16_t>(columns_[i] + added[i] - removed[i]);
    }

    // Writes the first count pixels of the region's row.
    QB_AVX2_LOOP void averageRow(uint8_t* out, uint64_t count) const;

    // Adds source row y to the column sums times times; a ring may not hold the row when times is 0.
    void addRow(uint64_t y, uint64_t times) {
        if (times == 0) return;
        const uint8_t* pixels = src_[y];
        const auto factor = static_cast<uint16_t>(times);
        for (uint64_t i = 0; i < 4 * src_.width; ++i) columns_[i] = static_cast<uint16_t>(columns_[i] + pixels[i] * factor);
    }

    // The four channel sums of column x in 32-bit lanes; two neighbouring columns' in a wide one.
    QB_AVX2_LOOP __m128i column(uint64_t x) const {
        return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns_ + 4 * x)));
    }
    QB_AVX2_LOOP static __m256i twoColumns(const uint16_t* sums) {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums)));
    }

    QB_AVX2_LOOP static __m256i quotients(__m256i sums, __m256 reciprocal) {
        return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sums), reciprocal));
    }

    // The change to a pair of neighbouring sums when both move two pixels on, given the columns
    // entering and leaving the first sum's box. (The row loop passes pointers rather than reading
    // members: its stores could alias them, which would make the compiler reload them every time.)
    QB_AVX2_LOOP static __m256i twoSteps(const uint16_t* entering, const uint16_t* leaving) {
        return _mm256_add_epi32(_mm256_sub_epi32(twoColumns(entering), twoColumns(leaving)),
                                _mm256_sub_epi32(twoColumns(entering + 4), twoColumns(leaving + 4)));
    }

    // Writes the pixel whose box sum is sum and moves the sum on to centre + 1, repeating the edge
    // columns where the box reaches past them.
    QB_AVX2_LOOP void slideNearEdge(uint8_t* out, uint64_t centre, __m128i& sum) const {
        storePixel(out, sum);
        sum = _mm_add_epi32(sum, _mm_sub_epi32(column(entering(centre, radiusX_, src_.width)),
                                               column(leaving(centre, radiusX_))));
    }

    QB_AVX2_LOOP void storePixel(uint8_t* out, __m128i sum) const {
        const __m128i quotient = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(reciprocal_)));
        const __m128i words = _mm_packus_epi32(quotient, quotient);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out, &bytes, 4);
    }

    Rows src_;
    uint64_t offsetX_;
    uint64_t offsetY_;
    uint64_t radiusY_;
    uint64_t radiusX_;
    uint32_t half_;
    float reciprocal_;
    uint16_t* columns_;
};

QB_AVX2_LOOP void NarrowColumnBox::averageRow(uint8_t* out, uint64_t count) const {
    const uint64_t width = src_.width;
    const uint64_t radius = radiusX_;
    const Window window(offsetX_, radius, width);
    __m128i sum = _mm_set1_epi32(static_cast<int32_t>(half_));
    sum = _mm_add_epi32(sum, _mm_mullo_epi32(column(0), _mm_set1_epi32(static_cast<int32_t>(window.repeatsOfFirst))));
    sum = _mm_add_epi32(sum,
                        _mm_mullo_epi32(column(width - 1), _mm_set1_epi32(static_cast<int32_t>(window.repeatsOfLast))));
    for (uint64_t x = window.first; x <= window.last; ++x) sum = _mm_add_epi32(sum, column(x));

    uint64_t x = 0;
    uint64_t centre = offsetX_;
    // Boxes that reach past the first column.
    for (; x < count && centre < radius; ++x, ++centre) slideNearEdge(out + 4 * x, centre, sum);
    // From here the columns entering and leaving advance without clamping as long as the box
    // stays clear of the last column. The change from centre c to c + 1 is
    // D(c) = column(c + radius + 1) - column(c - radius); a step of two pixels adds D(c) + D(c + 1)
    // to the first sum of the pair and D(c + 1) + D(c + 2) to the second, so eight pixels need
    // the columns up to centre + radius + 9.
    if (x + 8 <= count && centre + radius + 10 <= width) {
        const __m256 reciprocal = _mm256_set1_ps(reciprocal_);
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        const __m128i next = _mm_add_epi32(sum, _mm_sub_epi32(column(centre + radius + 1), column(centre - radius)));
        __m256i pair = _mm256_inserti128_si256(_mm256_castsi128_si256(sum), next, 1);
        const uint64_t end = std::min(count, x + (width - radius - 10 - centre) / 8 * 8 + 8);
        const uint16_t* entering = columns_ + 4 * (centre + radius + 1);
        const uint16_t* leaving = columns_ + 4 * (centre - radius);
        for (; x + 8 <= end; x += 8, centre += 8, entering += 32, leaving += 32) {
            const __m256i first = quotients(pair, reciprocal);
            pair = _mm256_add_epi32(pair, twoSteps(entering, leaving));
            const __m256i second = quotients(pair, reciprocal);
            pair = _mm256_add_epi32(pair, twoSteps(entering + 8, leaving + 8));
            const __m256i third = quotients(pair, reciprocal);
            pair = _mm256_add_epi32(pair, twoSteps(entering + 16, leaving + 16));
            const __m256i fourth = quotients(pair, reciprocal);
            pair = _mm256_add_epi32(pair, twoSteps(entering + 24, leaving + 24));
            // Each 128-bit half packs to pixels x, x + 2, x + 4, x + 6 and x + 1, x + 3, x + 5,
            // x + 7; the permutation puts them in order.
            const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(first, second),
                                                      _mm256_packus_epi32(third, fourth));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permutevar8x32_epi32(bytes, order));
        }
        sum = _mm256_castsi256_si128(pair);
    }
    for (; x < count; ++x, ++centre) slideNearEdge(out + 4 * x, centre, sum);
}

// Three box passes of one size, one after the other, over a band of destination rows. Each of the
// first two passes keeps only the rows of its result that the next pass's box still covers, in a
// ring of kernel height + 1 rows, so the two pictures in between never leave the caches and the
// source and destination are each crossed once. A band starts its passes as far above its first
// row as the later passes reach, so bands run independently.
class ThreeBoxPipeline {
public:
    static size_t scratchBytes(uint64_t width, uint32_t kernelHeight) {
        return 3 * columnsBytes(width) + 2 * ringBytes(width, kernelHeight);
    }

    // scratch must hold scratchBytes(src.width, kernelHeight), aligned to a cache line.
    ThreeBoxPipeline(const vImage_Buffer& src, uint32_t kernelHeight, uint32_t kernelWidth,
                     const FloatReciprocal& division, uint8_t* scratch)
        : height_(src.height), radius_(kernelHeight / 2),
          firstRing_(ring(src, kernelHeight, scratch + 3 * columnsBytes(src.width))),
          secondRing_(ring(src, kernelHeight, scratch + 3 * columnsBytes(src.width) + ringBytes(src.width, kernelHeight))),
          first_(NarrowColumnBox::Rows::of(src), 0, 0, kernelHeight, kernelWidth, division, columns(scratch, 0, src.width)),
          second_(firstRing_, 0, 0, kernelHeight, kernelWidth, division, columns(scratch, 1, src.width)),
          third_(secondRing_, 0, 0, kernelHeight, kernelWidth, division, columns(scratch, 2, src.width)) {}

    void run(const vImage_Buffer& dest, vImageRowRange rows, vImageRowsFinisher finish, void* context) {
        secondBegin_ = rows.begin > radius_ ? rows.begin - radius_ : 0;
        firstBegin_ = secondBegin_ > radius_ ? secondBegin_ - radius_ : 0;
        firstNext_ = firstBegin_;
        secondNext_ = secondBegin_;
        for (uint64_t y = rows.begin; y < rows.end; ++y) {
            produceSecond(std::min(y + radius_, height_ - 1));
            auto* row = static_cast<uint8_t*>(dest.data) + y * dest.rowBytes;
            third_.averageRowAround(y, y == rows.begin, row, dest.width);
            if (finish) {
                const vImage_Buffer finished{row, 1, dest.width, dest.rowBytes};
                finish(context, &finished);
            }
        }
    }

private:
    static size_t roundedToCacheLines(size_t bytes) { return (bytes + 63) / 64 * 64; }
    static size_t columnsBytes(uint64_t width) { return roundedToCacheLines(8 * width); }
    static size_t ringBytes(uint64_t width, uint32_t kernelHeight) {
        return (uint64_t{kernelHeight} + 1) * roundedToCacheLines(4 * width);
    }
    static uint16_t* columns(uint8_t* scratch, int pass, uint64_t width) {
        return reinterpret_cast<uint16_t*>(scratch + pass * columnsBytes(width));
    }
    // A ring for the rows of a picture the size of src.
    static NarrowColumnBox::Rows ring(const vImage_Buffer& src, uint32_t kernelHeight, uint8_t* memory) {
        return {memory, roundedToCacheLines(4 * src.width), src.width, src.height, uint64_t{kernelHeight} + 1};
    }
    uint8_t* slot(const NarrowColumnBox::Rows& ring, uint64_t y) const { return const_cast<uint8_t*>(ring[y]); }

    // Produces the first pass's rows up to last, and the second pass's likewise from them.
    void produceFirst(uint64_t last) {
        for (; firstNext_ <= last; ++firstNext_) {
            first_.averageRowAround(firstNext_, firstNext_ == firstBegin_, slot(firstRing_, firstNext_),
                                    firstRing_.width);
        }
    }
    void produceSecond(uint64_t last) {
        for (; secondNext_ <= last; ++secondNext_) {
            produceFirst(std::min(secondNext_ + radius_, height_ - 1));
            second_.averageRowAround(secondNext_, secondNext_ == secondBegin_, slot(secondRing_, secondNext_),
                                     secondRing_.width);
        }
    }

    uint64_t height_;
    uint64_t radius_;
    NarrowColumnBox::Rows firstRing_;
    NarrowColumnBox::Rows secondRing_;
    NarrowColumnBox first_;
    NarrowColumnBox second_;
    NarrowColumnBox third_;
    uint64_t firstBegin_ = 0;
    uint64_t secondBegin_ = 0;
    uint64_t firstNext_ = 0;
    uint64_t secondNext_ = 0;
};

#endif

class PlainDivision {
public:
    explicit PlainDivision(uint64_t area) : area_(area) {}

    void operator()(const BoxConvolution<U64x4>& box, uint8_t* out, uint64_t width) const {
        box.slideAlongRow(width, [&](uint64_t x, const U64x4& sum) {
            for (int c = 0; c < 4; ++c) out[4 * x + c] = static_cast<uint8_t>((sum.lane[c] + area_ / 2) / area_);
        });
    }

private:
    uint64_t area_;
};

// Each band has its own stretch of the scratch memory, starting on a cache line of its own so that
// bands on different threads never write to the same line.
constexpr size_t kCacheLine = 64;

template <typename Pixel>
size_t scratchBytesPerTile(const vImage_Buffer& src, const vImage_Buffer& dest) {
    return (BoxConvolution<Pixel>::scratchBytes(src, dest) + kCacheLine - 1) / kCacheLine * kCacheLine;
}

template <typename Pixel>
size_t scratchBytes(const vImage_Buffer& src, const vImage_Buffer& dest, size_t tiles) {
    return tiles * scratchBytesPerTile<Pixel>(src, dest) + kCacheLine;
}

template <typename Pixel>
Pixel* alignedScratch(void* scratch, const vImage_Buffer& src, const vImage_Buffer& dest, size_t tile) {
    size_t space = scratchBytes<Pixel>(src, dest, tile + 1);
    auto* lines = static_cast<uint8_t*>(std::align(kCacheLine, space - kCacheLine, scratch, space));
    return static_cast<Pixel*>(static_cast<void*>(lines + tile * scratchBytesPerTile<Pixel>(src, dest)));
}

template <typename Pixel, typename RowAverager>
void convolve(const vImage_Buffer& src, const vImage_Buffer& dest, void* scratch, vImagePixelCount offsetX,
              vImagePixelCount offsetY, uint32_t kernelHeight, uint32_t kernelWidth, size_t tiles,
              vImageInstructionSet loops, const RowAverager& averageRow) {
    vImageForEachTile(dest.height, tiles, [&](size_t tile, vImageRowRange rows) {
        BoxConvolution<Pixel>(src, offsetX, offsetY, kernelHeight, kernelWidth,
                              alignedScratch<Pixel>(scratch, src, dest, tile), loops)
            .run(dest, rows, averageRow);
    });
}

}  // namespace

vImage_Error vImageBoxConvolve_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, void* tempBuffer,
                                        vImagePixelCount srcOffsetToROI_X, vImagePixelCount srcOffsetToROI_Y,
                                        uint32_t kernel_height, uint32_t kernel_width, const uint8_t*,
                                        vImage_Flags flags) {
    constexpr const char* function = "vImageBoxConvolve_ARGB8888";
    vImage_Error error = vImageCheckBoxConvolveShape(src, dest, srcOffsetToROI_X, srcOffsetToROI_Y, kernel_height,
                                                     kernel_width, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    const uint64_t area = uint64_t{kernel_height} * kernel_width;
    const std::optional<FloatReciprocal> reciprocal = FloatReciprocal::find(area);
    const size_t tiles = vImageTileCount(*dest, flags);
    const size_t bytes =
        reciprocal ? scratchBytes<U32x4>(*src, *dest, tiles) : scratchBytes<U64x4>(*src, *dest, tiles);
    if (flags & kvImageGetTempBufferSize) return static_cast<vImage_Error>(bytes);
    error = vImageCheckBoxConvolvePixels(src, dest);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    if (dest->width == 0 || dest->height == 0) return kvImageNoError;

    std::unique_ptr<void, decltype(&std::free)> ownScratch(nullptr, &std::free);
    if (!tempBuffer) {
        ownScratch.reset(std::malloc(bytes));
        if (!ownScratch) return vImageReport(kvImageMemoryAllocationError, flags, function);
        tempBuffer = ownScratch.get();
    }
    const vImageInstructionSet loops = vImageChooseLoops({vImageInstructionSet::avx2});
#if QB_X86_LOOPS
    if (reciprocal && NarrowColumnBox::applies(kernel_height, loops)) {
        vImageForEachTile(dest->height, tiles, [&](size_t tile, vImageRowRange rows) {
            auto* columns = reinterpret_cast<uint16_t*>(alignedScratch<U32x4>(tempBuffer, *src, *dest, tile));
            NarrowColumnBox(NarrowColumnBox::Rows::of(*src), srcOffsetToROI_X, srcOffsetToROI_Y, kernel_height, kernel_width, *reciprocal, columns)
                .run(*dest, rows);
        });
        return kvImageNoError;
    }
#endif
    if (reciprocal) {
        convolve<U32x4>(*src, *dest, tempBuffer, srcOffsetToROI_X, srcOffsetToROI_Y, kernel_height, kernel_width,
                        tiles, loops, *reciprocal);
    } else {
        convolve<U64x4>(*src, *dest, tempBuffer, srcOffsetToROI_X, srcOffsetToROI_Y, kernel_height, kernel_width,
                        tiles, loops, PlainDivision(area));
    }
    return kvImageNoError;
}

vImage_Error vImageBoxConvolveThreeTimes_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                                  uint32_t kernel_height, uint32_t kernel_width,
                                                  vImageRowsFinisher finish, void* context, vImage_Flags flags) {
    constexpr const char* function = "vImageBoxConvolveThreeTimes_ARGB8888";
    vImage_Error error = vImageCheckBoxConvolveThreeTimesShape(src, dest, kernel_height, kernel_width, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    if (flags & kvImageGetTempBufferSize) return 0;
    error = vImageCheckBoxConvolvePixels(src, dest);
    if (error != kvImageNoError) return vImageReport(error, flags, function);
    if (dest->width == 0 || dest->height == 0) return kvImageNoError;

    PixelBufferPool& pool = PixelBufferPool::shared();
#if QB_X86_LOOPS
    const std::optional<FloatReciprocal> reciprocal = FloatReciprocal::find(uint64_t{kernel_height} * kernel_width);
    if (reciprocal && NarrowColumnBox::applies(kernel_height, vImageChooseLoops({vImageInstructionSet::avx2}))) {
        // Each band redoes up to two kernel heights of the first pass and one of the second above and
        // below its rows, so bands are kept at least a kernel height tall.
        const size_t tiles = std::max<size_t>(1, std::min<size_t>(vImageTileCount(*dest, flags), dest->height / kernel_height));
        const size_t bandBytes = ThreeBoxPipeline::scratchBytes(src->width, kernel_height);
        auto* scratch = static_cast<uint8_t*>(pool.acquire(tiles * bandBytes));
        if (!scratch) return vImageReport(kvImageMemoryAllocationError, flags, function);
        vImageForEachTile(dest->height, tiles, [&](size_t tile, vImageRowRange rows) {
            ThreeBoxPipeline(*src, kernel_height, kernel_width, *reciprocal, scratch + tile * bandBytes)
                .run(*dest, rows, finish, context);
        });
        pool.release(scratch);
        return kvImageNoError;
    }
#endif
    // Three ordinary passes through one picture in between.
    vImage_Buffer between{};
    vImageBuffer_Init(&between, dest->height, dest->width, 32, kvImageNoAllocate);
    between.data = pool.acquire(between.rowBytes * between.height);
    if (!between.data) return vImageReport(kvImageMemoryAllocationError, flags, function);
    error = vImageBoxConvolve_ARGB8888(src, dest, nullptr, 0, 0, kernel_height, kernel_width, nullptr, flags);
    if (error == kvImageNoError) {
        error = vImageBoxConvolve_ARGB8888(dest, &between, nullptr, 0, 0, kernel_height, kernel_width, nullptr, flags);
    }
    if (error == kvImageNoError) {
        error = vImageBoxConvolve_ARGB8888(&between, dest, nullptr, 0, 0, kernel_height, kernel_width, nullptr, flags);
    }
    pool.release(between.data);
    if (error == kvImageNoError && finish) finish(context, dest);
    return error;
}
