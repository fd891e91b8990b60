#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/private/CIPixelMath.h"
#include "platform/imaging/vImageInstructionSet.h"

#if QB_X86_LOOPS
#include <emmintrin.h>
#endif

// A blur along a line: every pixel is the mean of 2n + 1 samples taken one pixel apart along the
// angle, n the rounded radius. Samples between pixel centres are bilinear, their positions and
// weights in fixed point; samples beyond the picture take its edge.

namespace {

// One sample's offset from the pixel, in fixed point, with y down as rows count.
struct Tap {
    int64_t dx;
    int64_t dy;
};

// The weight of a whole sample, (kCISubpixels)^2, so that a mean of samples divides by this too.
constexpr uint64_t kSampleWeight = kCISubpixels * kCISubpixels;

class MotionBlurKernel final : public CIKernel {
public:
    MotionBlurKernel(double radius, double angle) {
        const auto reach = static_cast<int64_t>(std::llround(radius));
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        for (int64_t k = -reach; k <= reach; ++k) {
            const auto step = static_cast<double>(k);
            // y is up in the picture and down in its rows.
            taps_.push_back({std::llround(step * cosine * static_cast<double>(kCISubpixels)),
                             std::llround(-step * sine * static_cast<double>(kCISubpixels))});
        }
        horizontal_ = std::all_of(taps_.begin(), taps_.end(), [](const Tap& tap) {
            return tap.dy == 0 && tap.dx % kCISubpixels == 0;
        }) && (taps_.front().dx == -reach * kCISubpixels || taps_.front().dx == reach * kCISubpixels);
        reach_ = static_cast<size_t>(reach);
    }

    std::string name() const override { return "CIMotionBlur"; }

    void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                    size_t rowEnd) const override {
        if (horizontal_) {
            renderHorizontalRows(inputs[0], output, rowBegin, rowEnd);
        } else {
            for (size_t row = rowBegin; row < rowEnd; ++row) {
                for (size_t column = 0; column < output.width; ++column) {
                    blendSamples(inputs[0], output, column, row);
                }
            }
        }
    }

    void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const override {
        for (size_t row = 0; row < output.height; ++row) {
            for (size_t column = 0; column < output.width; ++column) blendSamples(inputs[0], output, column, row);
        }
    }

private:
    // The mean of the samples along the line, each a bilinear mix of the four pixels around it.
    void blendSamples(const CIPixels& source, const CIMutablePixels& output, size_t column, size_t row) const {
        uint64_t sums[4] = {};
        for (const Tap& tap : taps_) {
            const int64_t x = static_cast<int64_t>(column) * kCISubpixels + tap.dx;
            const int64_t y = static_cast<int64_t>(row) * kCISubpixels + tap.dy;
            const int64_t left = CIFloorDiv(x, kCISubpixels), top = CIFloorDiv(y, kCISubpixels);
            const auto wx = static_cast<uint64_t>(x - left * kCISubpixels);
            const auto wy = static_cast<uint64_t>(y - top * kCISubpixels);
            const size_t x0 = CIClampIndex(left, source.width), x1 = CIClampIndex(left + 1, source.width);
            const size_t y0 = CIClampIndex(top, source.height), y1 = CIClampIndex(top + 1, source.height);
            for (size_t channel = 0; channel < 4; ++channel) {
                const uint64_t upper = source.pixel(x0, y0)[channel] * (kCISubpixels - wx) + source.pixel(x1, y0)[channel] * wx;
                const uint64_t lower = source.pixel(x0, y1)[channel] * (kCISubpixels - wx) + source.pixel(x1, y1)[channel] * wx;
                sums[channel] += upper * (kCISubpixels - wy) + lower * wy;
            }
        }
        for (size_t channel = 0; channel < 4; ++channel) {
            output.pixel(column, row)[channel] =
                static_cast<uint8_t>(CIRoundedMean(sums[channel], taps_.size() * kSampleWeight));
        }
    }

    // Along a row, samples on pixel centres: a running sum over a window of 2n + 1 pixels of the row
    // padded with n copies of its edge pixels on either side. The rounded mean of a sum S of m
    // whole samples, (2S + m) / 2m, is (S + n) / m because m is odd. Rows go two at a time, so that
    // the lanes below carry both.
    void renderHorizontalRows(const CIPixels& source, const CIMutablePixels& output, size_t rowBegin,
                              size_t rowEnd) const {
        const size_t width = source.width;
        const CIDivisor divisor(static_cast<uint32_t>(2 * reach_ + 1));
        const vImageInstructionSet loops = vImageChooseLoops({vImageInstructionSet::sse2});
        std::vector<uint8_t> padded[2];
        for (auto& line : padded) line.resize((width + 2 * reach_) * 4);
        for (size_t row = rowBegin; row < rowEnd; row += 2) {
            const size_t second = std::min(row + 1, rowEnd - 1);
            pad(source.row(row), width, padded[0].data());
            pad(source.row(second), width, padded[1].data());
            if (!slideWindowsInLanes(loops, padded[0].data(), padded[1].data(), output.row(row), output.row(second),
                                     width)) {
                slideWindow(padded[0].data(), output.row(row), width, divisor);
                slideWindow(padded[1].data(), output.row(second), width, divisor);
            }
        }
    }

    void pad(const uint8_t* line, size_t width, uint8_t* padded) const {
        for (size_t k = 0; k < reach_; ++k) {
            std::memcpy(padded + k * 4, line, 4);
            std::memcpy(padded + (reach_ + width + k) * 4, line + (width - 1) * 4, 4);
        }
        std::memcpy(padded + reach_ * 4, line, width * 4);
    }

    void slideWindow(const uint8_t* padded, uint8_t* out, size_t width, const CIDivisor& divisor) const {
        const uint8_t* leaving = padded;
        const uint8_t* entering = padded + 2 * reach_ * 4;
        uint32_t sums[4] = {};
        for (const uint8_t* p = leaving; p < entering; ++p) sums[(p - leaving) % 4] += *p;
        for (size_t column = 0; column < width; ++column) {
            for (size_t channel = 0; channel < 4; ++channel) {
                sums[channel] += entering[channel];
                out[channel] = static_cast<uint8_t>(divisor.divide(sums[channel] + static_cast<uint32_t>(reach_)));
                sums[channel] -= leaving[channel];
            }
            entering += 4;
            leaving += 4;
            out += 4;
        }
    }

    // The same windows over two padded rows at once with the loops for the instruction set, where it
    // has them; answers false where it does not.
    bool slideWindowsInLanes([[maybe_unused]] vImageInstructionSet loops, [[maybe_unused]] const uint8_t* first,
                             [[maybe_unused]] const uint8_t* second, [[maybe_unused]] uint8_t* firstOut,
                             [[maybe_unused]] uint8_t* secondOut, [[maybe_unused]] size_t width) const {
#if QB_X86_LOOPS
        if (loops == vImageInstructionSet::sse2) return slideWindowsInLanesSse2(first, second, firstOut, secondOut, width);
#endif
        return false;
    }

#if QB_X86_LOOPS
    // The four channels of each row in 16-bit lanes of one register. The lanes hold every sum for
    // windows of up to 127 pixels: then S + n stays below 2^15, and dividing it by the window is
    // exactly a high multiplication by ceil(2^(15 + l) / m) and a shift by l - 1, with l the bits of
    // m. Answers false where that does not hold.
    QB_SSE2_LOOP bool slideWindowsInLanesSse2(const uint8_t* first, const uint8_t* second, uint8_t* firstOut,
                                              uint8_t* secondOut, size_t width) const {
        const size_t window = 2 * reach_ + 1;
        if (window < 3 || window > 127) return false;
        int bits = 0;
        while ((size_t{1} << bits) < window) ++bits;
        const uint32_t multiplier = static_cast<uint32_t>(((uint64_t{1} << (15 + bits)) + window - 1) / window);
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi16(static_cast<short>(multiplier));
        const __m128i bias = _mm_set1_epi16(static_cast<short>(reach_));
        const __m128i shift = _mm_cvtsi32_si128(bits - 1);
        const auto lanes = [zero](const uint8_t* a, const uint8_t* b) QB_SSE2_LOOP {
            int32_t valueA, valueB;
            std::memcpy(&valueA, a, 4);
            std::memcpy(&valueB, b, 4);
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(valueA), _mm_cvtsi32_si128(valueB)), zero);
        };
        __m128i sums = zero;
        for (size_t k = 0; k < window - 1; ++k) sums = _mm_add_epi16(sums, lanes(first + k * 4, second + k * 4));
        const size_t lead = (window - 1) * 4;
        for (size_t column = 0; column < width; ++column) {
            const size_t at = column * 4;
            sums = _mm_add_epi16(sums, lanes(first + at + lead, second + at + lead));
            const __m128i quotient = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(sums, bias), factor), shift);
            const __m128i packed = _mm_packus_epi16(quotient, quotient);
            const int32_t meanA = _mm_cvtsi128_si32(packed);
            const int32_t meanB = _mm_cvtsi128_si32(_mm_srli_si128(packed, 4));
            std::memcpy(firstOut + at, &meanA, 4);
            std::memcpy(secondOut + at, &meanB, 4);
            sums = _mm_sub_epi16(sums, lanes(first + at, second + at));
        }
        return true;
    }
#endif

    std::vector<Tap> taps_;
    size_t reach_ = 0;
    bool horizontal_ = false;
};

}  // namespace

const CIFilterDescription& CIMotionBlurDescription() {
    static const CIFilterDescription description{
        "CIMotionBlur",
        {
            {kCIInputImageKey, CIFilterValueKind::image, {}},
            {kCIInputRadiusKey, CIFilterValueKind::number, 20.0, 0, 1000},
            {kCIInputAngleKey, CIFilterValueKind::number, 0.0, -1e6, 1e6},
        },
        [](const CIFilterValues& values) {
            return std::make_shared<MotionBlurKernel>(values.number(kCIInputRadiusKey), values.number(kCIInputAngleKey));
        },
    };
    return description;
}
