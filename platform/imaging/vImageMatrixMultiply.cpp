#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/imaging/vImage.h"
#include "platform/imaging/private/vImageArguments.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "platform/imaging/vImageReference.h"
#include "platform/imaging/vImageTiling.h"

#if QB_X86_LOOPS
#include <immintrin.h>
#endif

// Eight pixels at a time, one pixel per vector lane, in float arithmetic. That is exact here: every
// product of a channel and a matrix entry, and every partial sum, is an integer that a float holds
// exactly as long as the sums stay below 2^24 in magnitude, which is checked before choosing this
// path. A correctly rounded float quotient of two such integers never crosses an integer it should
// not, so truncating it gives C's integer division. Matrices whose sums could reach 2^24 are rare
// and take the plain loop.

namespace {

// Eight lanes fill an AVX2 register; without AVX2 the compiler splits each operation in two. How
// vectors this wide are passed by value depends on whether AVX is enabled, and the row loop below is
// compiled both ways, so they only ever travel by reference.
using U32x8 = uint32_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using F32x8 = float __attribute__((vector_size(32)));

constexpr int64_t kLargestExactFloatInteger = int64_t{1} << 24;

class ChannelMixer {
public:
    ChannelMixer(const int16_t* matrix, int32_t divisor, const int16_t* preBias, const int32_t* postBias)
        : divisor_(static_cast<float>(divisor)) {
        // Dividing by a power of two is multiplying by its exact reciprocal, and that scaling can go
        // into the weights: every product and partial sum is then scaled exactly as well.
        const uint32_t magnitude = static_cast<uint32_t>(divisor < 0 ? -int64_t{divisor} : divisor);
        dividesByPowerOfTwo_ = std::has_single_bit(magnitude);
        const float scale = dividesByPowerOfTwo_ ? 1.0f / divisor_ : 1.0f;
        // The pre-bias goes into a constant per destination channel:
        // sum of (c + pre) * m = sum of c * m + sum of pre * m.
        for (int d = 0; d < 4; ++d) {
            int64_t constant = postBias ? postBias[d] : 0;
            int64_t largest = 0;
            for (int s = 0; s < 4; ++s) {
                const int16_t entry = matrix[s * 4 + d];
                constant += int64_t{preBias ? preBias[s] : 0} * entry;
                largest += 255 * std::abs(int64_t{entry});
                weights_[s][d] = F32x8{} + static_cast<float>(entry) * scale;
            }
            constants_[d] = F32x8{} + static_cast<float>(constant) * scale;
            largestSum_ = std::max(largestSum_, std::abs(constant) + largest);
        }
    }

    bool isExactInFloat() const { return largestSum_ < kLargestExactFloatInteger; }

    // Runs the row loop compiled for the given instruction set; both give the same bytes.
    void mixRow([[maybe_unused]] vImageInstructionSet loops, const uint8_t* in, uint8_t* out, uint64_t width) const {
#if QB_X86_LOOPS
        if (loops == vImageInstructionSet::avx2) return mixRowAvx2(in, out, width);
#endif
        mixRowPortable(in, out, width);
    }

private:
#if QB_X86_LOOPS
    QB_AVX2_LOOP void mixRowAvx2(const uint8_t* in, uint8_t* out, uint64_t width) const { mixRowLoop(in, out, width); }
#endif

    void mixRowPortable(const uint8_t* in, uint8_t* out, uint64_t width) const { mixRowLoop(in, out, width); }

    [[gnu::always_inline]] void mixRowLoop(const uint8_t* in, uint8_t* out, uint64_t width) const {
        if (dividesByPowerOfTwo_) {
            mixRowLoop<false>(in, out, width);
        } else {
            mixRowLoop<true>(in, out, width);
        }
    }

    template <bool divides>
    [[gnu::always_inline]] void mixRowLoop(const uint8_t* in, uint8_t* out, uint64_t width) const {
        uint64_t x = 0;
        for (; x + 8 <= width; x += 8) mixEight<divides>(in + 4 * x, out + 4 * x);
        if (x < width) {
            uint8_t pixels[32] = {};
            std::memcpy(pixels, in + 4 * x, 4 * (width - x));
            mixEight<divides>(pixels, pixels);
            std::memcpy(out + 4 * x, pixels, 4 * (width - x));
        }
    }

    // Reads all eight pixels before writing any, so in and out may be the same memory. Inlined into
    // the row loop, where the weights stay in registers.
    template <bool divides>
    [[gnu::always_inline]] void mixEight(const uint8_t* in, uint8_t* out) const {
        U32x8 pixels;
        std::memcpy(&pixels, in, 32);
        F32x8 channels[4];
        for (int s = 0; s < 4; ++s) {
            channels[s] = __builtin_convertvector(__builtin_convertvector((pixels >> (8 * s)) & 255u, I32x8), F32x8);
        }
        U32x8 result{};
        mix<divides>(channels, 0, result);
        mix<divides>(channels, 1, result);
        mix<divides>(channels, 2, result);
        mix<divides>(channels, 3, result);
        std::memcpy(out, &result, 32);
    }

    // Puts destination channel d of eight pixels, clamped to 0...255, into byte d of result.
    template <bool divides>
    [[gnu::always_inline]] void mix(const F32x8 (&channels)[4], int d, U32x8& result) const {
        F32x8 sum = constants_[d] + channels[0] * weights_[0][d];
        sum += channels[1] * weights_[1][d];
        sum += channels[2] * weights_[2][d];
        sum += channels[3] * weights_[3][d];
        if constexpr (divides) sum /= divisor_;
        // Shifting the sign bit across a lane clamps without comparisons: negative values become 0,
        // and values above 255 become all ones, of which the low byte is kept.
        I32x8 value = __builtin_convertvector(sum, I32x8);
        value &= ~(value >> 31);
        value |= (255 - value) >> 31;
        result |= __builtin_convertvector(value & 255, U32x8) << (8 * d);
    }

    F32x8 weights_[4][4];
    F32x8 constants_[4];
    int64_t largestSum_ = 0;
    float divisor_;
    bool dividesByPowerOfTwo_;
};

// The common case of a divisor that is a positive power of two and no biases, with AVX2. Each
// 128-bit half holds four pixels; two byte shuffles gather their channels 0 and 1, and 2 and 3, as
// pairs of 16-bit lanes, so that each destination channel of the four pixels is two 16 x 16-bit
// multiply-adds and one addition in 32-bit lanes. Every product of a byte and an int16 entry, and the
// sum of four, fits in 32 bits, so the sums are exact for any matrix. An arithmetic shift then
// divides: it rounds down where C's division rounds toward zero, but the two differ only for
// negative sums, which both clamp to 0. Saturating packs clamp to 0...255, and a last byte shuffle
// puts each pixel's four channels back together.
#if QB_X86_LOOPS
class ShiftingChannelMixer {
public:
    static bool applies(int32_t divisor, const int16_t* preBias, const int32_t* postBias) {
        return !preBias && !postBias && divisor > 0 && std::has_single_bit(static_cast<uint32_t>(divisor));
    }

    ShiftingChannelMixer(const int16_t* matrix, int32_t divisor)
        : shift_(std::countr_zero(static_cast<uint32_t>(divisor))) {
        for (int d = 0; d < 4; ++d) {
            for (int s = 0; s < 4; ++s) entries_[d][s] = static_cast<uint16_t>(matrix[s * 4 + d]);
        }
    }

    QB_AVX2_LOOP void mixRow(const uint8_t* in, uint8_t* out, uint64_t width) const {
        Weights weights;
        for (int d = 0; d < 4; ++d) {
            weights.firstPair[d] = _mm256_set1_epi32(static_cast<int32_t>(entries_[d][0] | uint32_t{entries_[d][1]} << 16));
            weights.secondPair[d] =
                _mm256_set1_epi32(static_cast<int32_t>(entries_[d][2] | uint32_t{entries_[d][3]} << 16));
        }
        weights.shift = _mm_cvtsi32_si128(shift_);
        uint64_t x = 0;
        for (; x + 8 <= width; x += 8) mixEight(in + 4 * x, out + 4 * x, weights);
        if (x < width) {
            uint8_t pixels[32] = {};
            std::memcpy(pixels, in + 4 * x, 4 * (width - x));
            mixEight(pixels, pixels, weights);
            std::memcpy(out + 4 * x, pixels, 4 * (width - x));
        }
    }

private:
    // Destination channel d's entries for source channels 0 and 1, and 2 and 3, as 16-bit pairs.
    struct Weights {
        __m256i firstPair[4];
        __m256i secondPair[4];
        __m128i shift;
    };

    // Reads all eight pixels before writing any, so in and out may be the same memory.
    [[gnu::always_inline]] QB_AVX2_LOOP static void mixEight(const uint8_t* in, uint8_t* out,
                                                                                const Weights& weights) {
        constexpr char z = -1;
        const __m256i firstChannels = _mm256_setr_epi8(0, z, 1, z, 4, z, 5, z, 8, z, 9, z, 12, z, 13, z,  //
                                                       0, z, 1, z, 4, z, 5, z, 8, z, 9, z, 12, z, 13, z);
        const __m256i secondChannels = _mm256_setr_epi8(2, z, 3, z, 6, z, 7, z, 10, z, 11, z, 14, z, 15, z,  //
                                                        2, z, 3, z, 6, z, 7, z, 10, z, 11, z, 14, z, 15, z);
        const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                                    0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i first = _mm256_shuffle_epi8(pixels, firstChannels);
        const __m256i second = _mm256_shuffle_epi8(pixels, secondChannels);
        __m256i channel[4];
        for (int d = 0; d < 4; ++d) {
            const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(first, weights.firstPair[d]),
                                                 _mm256_madd_epi16(second, weights.secondPair[d]));
            channel[d] = _mm256_sra_epi32(sum, weights.shift);
        }
        // Per half: the four pixels' channel 0, then 1, 2 and 3, as bytes.
        const __m256i planes = _mm256_packus_epi16(_mm256_packs_epi32(channel[0], channel[1]),
                                                   _mm256_packs_epi32(channel[2], channel[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(planes, interleave));
    }

    uint16_t entries_[4][4];
    int shift_;
};
#endif

}  // namespace

vImage_Error vImageMatrixMultiply_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                           const int16_t matrix[16], int32_t divisor, const int16_t* pre_bias,
                                           const int32_t* post_bias, vImage_Flags flags) {
    const vImage_Error error = vImageCheckMatrixMultiply(src, dest, matrix, divisor, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, "vImageMatrixMultiply_ARGB8888");
    if (flags & kvImageGetTempBufferSize) return 0;
    const vImageInstructionSet loops = vImageChooseLoops({vImageInstructionSet::avx2});
#if QB_X86_LOOPS
    if (loops == vImageInstructionSet::avx2 && ShiftingChannelMixer::applies(divisor, pre_bias, post_bias)) {
        const ShiftingChannelMixer mixer(matrix, divisor);
        vImageForEachRow(*src, *dest, flags,
                         [&mixer](const uint8_t* in, uint8_t* out, uint64_t width) { mixer.mixRow(in, out, width); });
        return kvImageNoError;
    }
#endif
    const ChannelMixer mixer(matrix, divisor, pre_bias, post_bias);
    if (!mixer.isExactInFloat()) {
        return vImageMatrixMultiply_ARGB8888_Reference(src, dest, matrix, divisor, pre_bias, post_bias, flags);
    }
    vImageForEachRow(*src, *dest, flags, [&mixer, loops](const uint8_t* in, uint8_t* out, uint64_t width) {
        mixer.mixRow(loops, in, out, width);
    });
    return kvImageNoError;
}
