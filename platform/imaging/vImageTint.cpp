#include <cstdint>
#include <cstring>

#include "platform/imaging/vImage.h"
#include "platform/imaging/private/vImageArguments.h"
#include "platform/imaging/vImageInstructionSet.h"
#include "platform/imaging/vImageTiling.h"

// Eight pixels at a time, one channel per 16-bit lane: a byte times a byte plus the rounding term
// stays below 2^16, and so does the correction that turns the division by 256 into one by 255.

namespace {

// Wide vectors only ever travel by reference, since the row loop is compiled both with and without
// AVX2 and the two pass them differently.
using U16x32 = uint16_t __attribute__((vector_size(64)));
using Bytes32 = uint8_t __attribute__((vector_size(32)));

class Tint {
public:
    Tint(const uint8_t color[4], bool opaqueResult) {
        for (int i = 0; i < 32; ++i) {
            color_[i] = color[i % 4];
            keep_[i] = static_cast<uint16_t>(255 - color[3]);
            opaque_[i] = opaqueResult && i % 4 == 3 ? 255 : 0;
        }
    }

    // Runs the row loop compiled for the given instruction set; both give the same bytes.
    void tintRow([[maybe_unused]] vImageInstructionSet loops, const uint8_t* in, uint8_t* out, uint64_t width) const {
#if QB_X86_LOOPS
        if (loops == vImageInstructionSet::avx2) return tintRowAvx2(in, out, width);
#endif
        tintRowLoop(in, out, width);
    }

private:
#if QB_X86_LOOPS
    QB_AVX2_LOOP void tintRowAvx2(const uint8_t* in, uint8_t* out, uint64_t width) const { tintRowLoop(in, out, width); }
#endif

    [[gnu::always_inline]] void tintRowLoop(const uint8_t* in, uint8_t* out, uint64_t width) const {
        uint64_t x = 0;
        for (; x + 8 <= width; x += 8) tintEight(in + 4 * x, out + 4 * x);
        if (x < width) {
            uint8_t pixels[32] = {};
            std::memcpy(pixels, in + 4 * x, 4 * (width - x));
            tintEight(pixels, pixels);
            std::memcpy(out + 4 * x, pixels, 4 * (width - x));
        }
    }

    // Reads all eight pixels before writing any, so in and out may be the same memory.
    [[gnu::always_inline]] void tintEight(const uint8_t* in, uint8_t* out) const {
        Bytes32 bytes;
        std::memcpy(&bytes, in, 32);
        const U16x32 t = __builtin_convertvector(bytes, U16x32) * keep_ + 0x80;
        U16x32 sum = ((t + (t >> 8)) >> 8) + color_;
        sum = sum > 255 ? 255 : sum;
        const Bytes32 result = __builtin_convertvector(sum, Bytes32) | opaque_;
        std::memcpy(out, &result, 32);
    }

    U16x32 color_;
    U16x32 keep_;
    Bytes32 opaque_;
};

}  // namespace

vImage_Error vImageTint_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, const uint8_t color[4],
                                 bool opaqueResult, vImage_Flags flags) {
    const vImage_Error error = vImageCheckTint(src, dest, color, flags);
    if (error != kvImageNoError) return vImageReport(error, flags, "vImageTint_ARGB8888");
    if (flags & kvImageGetTempBufferSize) return 0;
    const Tint tint(color, opaqueResult);
    const vImageInstructionSet loops = vImageChooseLoops({vImageInstructionSet::avx2});
    vImageForEachRow(*src, *dest, flags, [&tint, loops](const uint8_t* in, uint8_t* out, uint64_t width) {
        tint.tintRow(loops, in, out, width);
    });
    return kvImageNoError;
}
