#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageArguments.h"
#include "platform/imaging/vImageReference.h"
#include "platform/imaging/vImageTiling.h"

// Eight pixels at a time, one pixel per vector lane, in float arithmetic. That is exact here: every
// product of a channel and a matrix entry, and every partial sum, is an integer that a float holds
// exactly as long as the sums stay below 2^24 in magnitude, which is checked before choosing this
// path. A correctly rounded float quotient of two such integers never crosses an integer it should
// not, so truncating it gives C's integer division. Matrices whose sums could reach 2^24 are rare
// and take the plain loop.

// The loader runs the resolver that picks a clone before ThreadSanitizer has started, and the
// instrumented resolver crashes there; that build keeps the baseline version alone.
#if defined(__SANITIZE_THREAD__)
#define QB_TARGET_CLONES
#else
#define QB_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#endif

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

    void mixRow(const uint8_t* in, uint8_t* out, uint64_t width) const {
        if (dividesByPowerOfTwo_) {
            mixRow<false>(in, out, width);
        } else {
            mixRow<true>(in, out, width);
        }
    }

private:
    // Compiled twice, for AVX2 and for the baseline; the loader picks the one the processor runs.
    // Both give the same bytes.
    template <bool divides>
    QB_TARGET_CLONES void mixRow(const uint8_t* in, uint8_t* out, uint64_t width) const {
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

}  // namespace

vImage_Error vImageMatrixMultiply_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                           const int16_t matrix[16], int32_t divisor, const int16_t* pre_bias,
                                           const int32_t* post_bias, vImage_Flags flags) {
    const vImage_Error error = vImageCheckMatrixMultiply(src, dest, matrix, divisor, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, "vImageMatrixMultiply_ARGB8888");
    if (flags & kvImageGetTempBufferSize) return 0;
    const ChannelMixer mixer(matrix, divisor, pre_bias, post_bias);
    if (!mixer.isExactInFloat()) {
        return vImageMatrixMultiply_ARGB8888_Reference(src, dest, matrix, divisor, pre_bias, post_bias, flags);
    }
    vImageForEachTile(dest->height, vImageTileCount(*dest, flags), [&](size_t, vImageRowRange rows) {
        for (uint64_t y = rows.begin; y < rows.end; ++y) {
            mixer.mixRow(static_cast<const uint8_t*>(src->data) + y * src->rowBytes,
                         static_cast<uint8_t*>(dest->data) + y * dest->rowBytes, dest->width);
        }
    });
    return kvImageNoError;
}
