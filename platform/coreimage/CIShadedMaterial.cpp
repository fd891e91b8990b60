#include <cmath>
#include <vector>

#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIPixelMath.h"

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
        std::vector<Place> places(width);
        // Three rows of luminance (above, this, below), each with one clamped pixel at either end.
        std::vector<int32_t> rows[3];
        for (auto& row : rows) row.resize(width + 2);
        const auto load = [&](std::vector<int32_t>& heights, size_t row) {
            const uint8_t* line = source.row(row);
            for (size_t column = 0; column < width; ++column) heights[column + 1] = luminance(line + column * 4);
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
            // The places first, with the shading pixels they need asked for ahead, so that the
            // scattered reads of the blending below overlap instead of waiting one by one.
            for (size_t column = 0; column < width; ++column) {
                places[column] = place(shading, here[column + 1] - here[column - 1], above[column] - below[column]);
                __builtin_prefetch(shading.pixel(places[column].x0, places[column].y0));
                __builtin_prefetch(shading.pixel(places[column].x0, places[column].y1));
            }
            for (size_t column = 0; column < width; ++column) {
                blend(shading, places[column], line[column * 4 + 3], output.pixel(column, row));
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
