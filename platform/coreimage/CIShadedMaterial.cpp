#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/private/CIPixelMath.h"
#include "platform/imaging/vImageInstructionSet.h"

#if QB_X86_LOOPS
#include <emmintrin.h>
#endif

// Relief shading: the source's luminance is a height field; its slope gives a surface normal, and
// the normal picks the colour of the shading image (a sphere picture, typically) at the matching
// place, the way a material ball is lit. The result keeps the source's coverage.

namespace {

// Luminance in integer steps: 0.2126 R + 0.7152 G + 0.0722 B times 10000.
int32_t luminance(const uint8_t* pixel) { return 2126 * pixel[2] + 7152 * pixel[1] + 722 * pixel[0]; }

constexpr double kLuminanceSteps = 255.0 * 10000.0;

class ShadedMaterialKernel final : public CIKernel {
public:
    explicit ShadedMaterialKernel(double scale) : slope_(static_cast<float>(-scale / (2 * kLuminanceSteps))) {}

    std::string name() const override { return "CIShadedMaterial"; }

    void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                    size_t rowEnd) const override {
        const CIPixels& source = inputs[0];
        const CIPixels& shading = inputs[1];
        const size_t width = source.width;
        QuadPlaces places(width);
        const vImageInstructionSet loops = vImageChooseLoops({vImageInstructionSet::sse2});
        // Three rows of luminance (above, this, below), each with one clamped pixel at either end.
        std::vector<int32_t> rows[3];
        for (auto& row : rows) row.resize(width + 2);
        const auto load = [&](std::vector<int32_t>& heights, size_t row) {
            const uint8_t* line = source.row(row);
            for (size_t column = luminanceQuads(loops, line, heights.data() + 1, width); column < width; ++column) {
                heights[column + 1] = luminance(line + column * 4);
            }
            heights[0] = heights[1];
            heights[width + 1] = heights[width];
        };
        load(rows[0], CIClampIndex(static_cast<int64_t>(rowBegin) - 1, source.height));
        load(rows[1], rowBegin);
        for (size_t row = rowBegin; row < rowEnd; ++row) {
            load(rows[2], CIClampIndex(static_cast<int64_t>(row) + 1, source.height));
            const int32_t* above = rows[0].data() + 1;
            const int32_t* here = rows[1].data() + 1;
            const int32_t* below = rows[2].data() + 1;
            const uint8_t* line = source.row(row);
            uint8_t* out = output.pixel(0, row);
            const size_t done = shadeOpaqueQuads(loops, shading, above, here, below, line, out, places);
            for (size_t column = done; column < width; ++column) {
                const Place at = place(shading, here[column + 1] - here[column - 1], above[column] - below[column]);
                blend(shading, at, line[column * 4 + 3], out + column * 4);
            }
            std::swap(rows[0], rows[1]);
            std::swap(rows[1], rows[2]);
        }
    }

    void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const override {
        const CIPixels& source = inputs[0];
        const auto heightAt = [&source](int64_t column, int64_t row) {
            return luminance(source.pixel(CIClampIndex(column, source.width), CIClampIndex(row, source.height)));
        };
        for (size_t row = 0; row < output.height; ++row) {
            for (size_t column = 0; column < output.width; ++column) {
                const auto x = static_cast<int64_t>(column), y = static_cast<int64_t>(row);
                const Place at = place(inputs[1], heightAt(x + 1, y) - heightAt(x - 1, y), heightAt(x, y - 1) - heightAt(x, y + 1));
                blend(inputs[1], at, source.pixel(column, row)[3], output.pixel(column, row));
            }
        }
    }

private:
    // The places of a row's pixels, lane by lane: shading pixel columns and rows around each place,
    // and the fixed-point weights between them.
    struct QuadPlaces {
        explicit QuadPlaces(size_t width) : x0(width), x1(width), y0(width), y1(width), wx(width), wy(width) {}
        std::vector<int32_t> x0, x1, y0, y1, wx, wy;
    };

    // Where a pixel's normal falls in the shading image: the four pixels around it and the weights
    // between them, in fixed point.
    struct Place {
        size_t x0, x1, y0, y1;
        uint32_t wx, wy;
    };

    // The place of a pixel from its luminance differences across (rightward) and up, twice the
    // central differences.
    Place place(const CIPixels& shading, int32_t across, int32_t up) const {
        // Single precision holds a place to a small fraction of a fixed-point step and keeps the
        // square root and the division short.
        const float nx0 = slope_ * static_cast<float>(across);
        const float ny0 = slope_ * static_cast<float>(up);
        const float inverseLength = 1 / std::sqrt(nx0 * nx0 + ny0 * ny0 + 1);
        const float nx = nx0 * inverseLength, ny = ny0 * inverseLength;
        // The normal's place in the shading image's pixel positions, rows counting down.
        const auto width = static_cast<float>(shading.width), height = static_cast<float>(shading.height);
        const float x = (nx + 1) * width / 2 - 0.5f;
        const float y = height - (ny + 1) * height / 2 - 0.5f;
        const int64_t fx = CIFloorToInt(x * static_cast<float>(kCISubpixels));
        const int64_t fy = CIFloorToInt(y * static_cast<float>(kCISubpixels));
        // Shifting a negative number right rounds it down, which is the floor division wanted.
        const int64_t left = fx >> kCISubpixelBits, top = fy >> kCISubpixelBits;
        return {CIClampIndex(left, shading.width),
                CIClampIndex(left + 1, shading.width),
                CIClampIndex(top, shading.height),
                CIClampIndex(top + 1, shading.height),
                static_cast<uint32_t>(fx - left * kCISubpixels),
                static_cast<uint32_t>(fy - top * kCISubpixels)};
    }

    // Shades as much of the row as the loops for the instruction set shade four pixels at a time, and
    // returns how many pixels that is; the caller shades the rest one by one.
    size_t shadeOpaqueQuads([[maybe_unused]] vImageInstructionSet loops, [[maybe_unused]] const CIPixels& shading,
                            [[maybe_unused]] const int32_t* above, [[maybe_unused]] const int32_t* here,
                            [[maybe_unused]] const int32_t* below, [[maybe_unused]] const uint8_t* line,
                            [[maybe_unused]] uint8_t* out, [[maybe_unused]] QuadPlaces& places) const {
#if QB_X86_LOOPS
        if (loops == vImageInstructionSet::sse2) return shadeOpaqueQuadsSse2(shading, above, here, below, line, out, places);
#endif
        return 0;
    }

    // The luminance of as many of a row's pixels as the loops for the instruction set take four at a
    // time; returns how many.
    static size_t luminanceQuads([[maybe_unused]] vImageInstructionSet loops, [[maybe_unused]] const uint8_t* line,
                                 [[maybe_unused]] int32_t* heights, [[maybe_unused]] size_t width) {
#if QB_X86_LOOPS
        if (loops == vImageInstructionSet::sse2) return luminanceQuadsSse2(line, heights, width);
#endif
        return 0;
    }

#if QB_X86_LOOPS
    // Shades the row four pixels at a time while whole quads remain, and returns how many pixels it
    // shaded. The lanes repeat place() operation for operation in single precision, so they land on
    // the same places; the bilinear sum of an opaque pixel is then taken in 16-bit lanes by
    // splitting each horizontal sum into its high and low bytes (see blendOpaquePair). A pixel that
    // is not opaque is shaded again by blend().
    QB_SSE2_LOOP size_t shadeOpaqueQuadsSse2(const CIPixels& shading, const int32_t* above, const int32_t* here,
                                             const int32_t* below, const uint8_t* line, uint8_t* out,
                                             QuadPlaces& places) const {
        const size_t width = places.x0.size();
        const __m128 slope = _mm_set1_ps(slope_);
        const __m128 one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f), subpixels = _mm_set1_ps(kCISubpixels);
        const __m128 shadingWidth = _mm_set1_ps(static_cast<float>(shading.width));
        const __m128 shadingHeight = _mm_set1_ps(static_cast<float>(shading.height));
        const __m128i lastColumn = _mm_set1_epi32(static_cast<int32_t>(shading.width) - 1);
        const __m128i lastRow = _mm_set1_epi32(static_cast<int32_t>(shading.height) - 1);
        const __m128i fraction = _mm_set1_epi32(kCISubpixels - 1);
        const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xff000000u));
        const auto load = [](const int32_t* values) QB_SSE2_LOOP {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
        };
        const auto floorTimesSubpixels = [&subpixels](__m128 value) QB_SSE2_LOOP {
            const __m128 scaled = _mm_mul_ps(value, subpixels);
            const __m128i truncated = _mm_cvttps_epi32(scaled);
            // The comparison's all-ones lanes are -1, taking one off where truncation rounded up.
            return _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), scaled)));
        };
        size_t column = 0;
        for (; column + 4 <= width; column += 4) {
            const __m128i across = _mm_sub_epi32(load(here + column + 1), load(here + column - 1));
            const __m128i up = _mm_sub_epi32(load(above + column), load(below + column));
            const __m128 nx0 = _mm_mul_ps(slope, _mm_cvtepi32_ps(across));
            const __m128 ny0 = _mm_mul_ps(slope, _mm_cvtepi32_ps(up));
            const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx0, nx0), _mm_mul_ps(ny0, ny0)), one);
            const __m128 inverseLength = _mm_div_ps(one, _mm_sqrt_ps(squares));
            const __m128 nx = _mm_mul_ps(nx0, inverseLength), ny = _mm_mul_ps(ny0, inverseLength);
            // Halving is exact, so a product by one half equals the quotient by two.
            const __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(nx, one), shadingWidth), half), half);
            const __m128 y = _mm_sub_ps(_mm_sub_ps(shadingHeight, _mm_mul_ps(_mm_mul_ps(_mm_add_ps(ny, one), shadingHeight), half)), half);
            const __m128i fx = floorTimesSubpixels(x), fy = floorTimesSubpixels(y);
            const __m128i left = _mm_srai_epi32(fx, kCISubpixelBits), top = _mm_srai_epi32(fy, kCISubpixelBits);
            const auto store = [column](std::vector<int32_t>& values, __m128i quad) QB_SSE2_LOOP {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(values.data() + column), quad);
            };
            store(places.x0, clamp(left, lastColumn));
            store(places.x1, clamp(_mm_add_epi32(left, _mm_set1_epi32(1)), lastColumn));
            store(places.y0, clamp(top, lastRow));
            store(places.y1, clamp(_mm_add_epi32(top, _mm_set1_epi32(1)), lastRow));
            store(places.wx, _mm_and_si128(fx, fraction));
            store(places.wy, _mm_and_si128(fy, fraction));
            // The shading pixels are asked for ahead, so that the scattered reads of the blending
            // below overlap instead of waiting one by one.
            for (size_t k = column; k < column + 4; ++k) {
                const auto shadingColumn = static_cast<size_t>(places.x0[k]);
                __builtin_prefetch(shading.pixel(shadingColumn, static_cast<size_t>(places.y0[k])));
                __builtin_prefetch(shading.pixel(shadingColumn, static_cast<size_t>(places.y1[k])));
            }
        }
        for (size_t pair = 0; pair < column; pair += 2) {
            blendOpaquePair(shading, places.x0.data() + pair, places.x1.data() + pair, places.y0.data() + pair,
                            places.y1.data() + pair, places.wx.data() + pair, places.wy.data() + pair, out + pair * 4);
        }
        for (size_t quad = 0; quad < column; quad += 4) {
            const __m128i sources = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + quad * 4));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sources, opaque), opaque)) == 0xffff) continue;
            for (size_t k = quad; k < quad + 4; ++k) {
                if (line[k * 4 + 3] == 255) continue;
                blend(shading, place(shading, here[k + 1] - here[k - 1], above[k] - below[k]), line[k * 4 + 3], out + k * 4);
            }
        }
        return column;
    }

    // The luminance of a row's pixels four at a time while whole quads remain; returns how many.
    QB_SSE2_LOOP static size_t luminanceQuadsSse2(const uint8_t* line, int32_t* heights, size_t width) {
        size_t column = 0;
        // Blue with green and red with alpha multiply and add in pairs of 16-bit lanes.
        const __m128i weights = _mm_setr_epi16(722, 7152, 2126, 0, 722, 7152, 2126, 0);
        for (; column + 4 <= width; column += 4) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + column * 4));
            const __m128 firstTwo = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, _mm_setzero_si128()), weights));
            const __m128 lastTwo = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(pixels, _mm_setzero_si128()), weights));
            const __m128i blueGreen = _mm_castps_si128(_mm_shuffle_ps(firstTwo, lastTwo, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i redAlpha = _mm_castps_si128(_mm_shuffle_ps(firstTwo, lastTwo, _MM_SHUFFLE(3, 1, 3, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + column), _mm_add_epi32(blueGreen, redAlpha));
        }
        return column;
    }

    QB_SSE2_LOOP static __m128i clamp(__m128i index, __m128i last) {
        const __m128i atLeastZero = _mm_andnot_si128(_mm_cmplt_epi32(index, _mm_setzero_si128()), index);
        const __m128i beyond = _mm_cmpgt_epi32(atLeastZero, last);
        return _mm_or_si128(_mm_and_si128(beyond, last), _mm_andnot_si128(beyond, atLeastZero));
    }

    // Two opaque pixels' bilinear samples, each channel in a 16-bit lane. A horizontal sum U is at
    // most 255 x 256, so it fits a lane, but the vertical sum U (256 - wy) + L wy does not. Written
    // as 256 H + W, with H and W the vertical sums of the high and low bytes of U and L, the rounded
    // sample (256 H + W + 2^15) / 2^16 is (H + W / 2^8 + 2^7) / 2^8, all in floors; the mean of H
    // and W / 2^8 + 2^7 - 1, rounded up, is half that sum without overflowing a lane.
    QB_SSE2_LOOP static void blendOpaquePair(const CIPixels& shading, const int32_t* x0, const int32_t* x1, const int32_t* y0,
                                const int32_t* y1, const int32_t* wx, const int32_t* wy, uint8_t* out) {
        const auto pixels = [&shading](const int32_t* xs, const int32_t* ys) QB_SSE2_LOOP {
            uint32_t first, second;
            std::memcpy(&first, shading.pixel(static_cast<size_t>(xs[0]), static_cast<size_t>(ys[0])), 4);
            std::memcpy(&second, shading.pixel(static_cast<size_t>(xs[1]), static_cast<size_t>(ys[1])), 4);
            const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(first)),
                                                    _mm_cvtsi32_si128(static_cast<int32_t>(second)));
            return _mm_unpacklo_epi8(both, _mm_setzero_si128());
        };
        const auto weights = [](const int32_t* w) QB_SSE2_LOOP {
            return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(w[0])), _mm_set1_epi16(static_cast<int16_t>(w[1])));
        };
        const __m128i whole = _mm_set1_epi16(kCISubpixels), lowByte = _mm_set1_epi16(0xff);
        const __m128i right = weights(wx), left = _mm_sub_epi16(whole, right);
        const __m128i lower = weights(wy), upper = _mm_sub_epi16(whole, lower);
        const auto across = [&left, &right](__m128i first, __m128i second) QB_SSE2_LOOP {
            return _mm_add_epi16(_mm_mullo_epi16(first, left), _mm_mullo_epi16(second, right));
        };
        const __m128i top = across(pixels(x0, y0), pixels(x1, y0));
        const __m128i bottom = across(pixels(x0, y1), pixels(x1, y1));
        const auto down = [&upper, &lower](__m128i first, __m128i second) QB_SSE2_LOOP {
            return _mm_add_epi16(_mm_mullo_epi16(first, upper), _mm_mullo_epi16(second, lower));
        };
        const __m128i high = down(_mm_srli_epi16(top, 8), _mm_srli_epi16(bottom, 8));
        const __m128i low = down(_mm_and_si128(top, lowByte), _mm_and_si128(bottom, lowByte));
        const __m128i rounded = _mm_add_epi16(_mm_srli_epi16(low, 8), _mm_set1_epi16(127));
        const __m128i means = _mm_srli_epi16(_mm_avg_epu16(high, rounded), 7);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means, means));
    }
#endif

    // The shading image's colour at the place, bilinear, weighed by the source pixel's alpha.
    static void blend(const CIPixels& shading, const Place& at, uint8_t alpha, uint8_t* out) {
        const uint8_t* p00 = shading.pixel(at.x0, at.y0);
        const uint8_t* p01 = shading.pixel(at.x1, at.y0);
        const uint8_t* p10 = shading.pixel(at.x0, at.y1);
        const uint8_t* p11 = shading.pixel(at.x1, at.y1);
        // Two channels go together in the halves of one 64-bit number: a sample is at most 255 x 2^16,
        // so neither half spills into the other. Times an alpha a sample still fits in 32 bits.
        constexpr uint32_t whole = kCISubpixels * kCISubpixels * 255;
        const uint64_t wx = at.wx, wy = at.wy;
        const auto pairOf = [](const uint8_t* pixel, size_t channel) {
            return uint64_t{pixel[channel]} | (uint64_t{pixel[channel + 2]} << 32);
        };
        for (size_t channel = 0; channel < 2; ++channel) {
            const uint64_t upper = pairOf(p00, channel) * (kCISubpixels - wx) + pairOf(p01, channel) * wx;
            const uint64_t lower = pairOf(p10, channel) * (kCISubpixels - wx) + pairOf(p11, channel) * wx;
            const uint64_t samples = upper * (kCISubpixels - wy) + lower * wy;
            if (alpha == 255) {
                // Rounded half up: for an opaque pixel sample x 255 / whole is just sample / 2^16.
                const uint64_t means = ((samples + 0x0000800000008000u) >> 16) & 0x000000ff000000ffu;
                out[channel] = static_cast<uint8_t>(means);
                out[channel + 2] = static_cast<uint8_t>(means >> 32);
            } else {
                const auto weigh = [alpha](uint64_t sample) {
                    return static_cast<uint8_t>((static_cast<uint32_t>(sample) * alpha + whole / 2) / whole);
                };
                out[channel] = weigh(samples & 0xffffffffu);
                out[channel + 2] = weigh(samples >> 32);
            }
        }
    }

    float slope_;
};

}  // namespace

const CIFilterDescription& CIShadedMaterialDescription() {
    static const CIFilterDescription description{
        "CIShadedMaterial",
        {
            {kCIInputImageKey, CIFilterValueKind::image, {}},
            {kCIInputShadingImageKey, CIFilterValueKind::image, {}},
            {kCIInputScaleKey, CIFilterValueKind::number, 10.0, -10000, 10000},
        },
        [](const CIFilterValues& values) {
            return std::make_shared<ShadedMaterialKernel>(values.number(kCIInputScaleKey));
        },
    };
    return description;
}
