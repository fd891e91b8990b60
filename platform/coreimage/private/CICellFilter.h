#pragma once

#include <memory>
#include <string>

#include "platform/coreimage/private/CICellGrid.h"
#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIKernel.h"

// What the crystallize and pointillize filters share: the same inputs, and a pixel routine that
// finds each pixel's nearest seed and lets the filter's rule colour the pixel from the colour of the
// source pixel under that seed (its ink), the squared distance to it and the source's alpha there.

template <typename Rule>
class CICellKernel final : public CIKernel {
public:
    CICellKernel(std::string name, CICellGrid grid, Rule rule)
        : name_(std::move(name)), grid_(std::move(grid)), rule_(std::move(rule)) {}

    std::string name() const override { return name_; }

    void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                    size_t rowEnd) const override {
        const CIPixels& source = inputs[0];
        CICellGrid::RowSearch search(grid_, source.width, source.height);
        const auto ink = [&source](CICellGrid::Point seed) { return inkUnder(source, seed); };
        for (size_t row = rowBegin; row < rowEnd; ++row) {
            const uint8_t* line = source.row(row);
            const auto colour = [this, line](uint32_t inkColour, int64_t squaredDistance, size_t column) {
                return rule_(inkColour, squaredDistance, line[column * 4 + 3]);
            };
            search.shadeRow(row, reinterpret_cast<uint32_t*>(output.row(row)), ink, colour);
        }
    }

    void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const override {
        const CIPixels& source = inputs[0];
        for (size_t row = 0; row < output.height; ++row) {
            for (size_t column = 0; column < output.width; ++column) {
                const auto nearest = grid_.nearestByTrial(CICellGrid::pixelCentre(column, row, source.height));
                output.setWord(column, row,
                               rule_(inkUnder(source, nearest.seed), nearest.squaredDistance, source.pixel(column, row)[3]));
            }
        }
    }

private:
    static uint32_t inkUnder(const CIPixels& source, CICellGrid::Point seed) {
        return source.word(CICellGrid::columnUnder(seed.x, source.width), CICellGrid::rowUnder(seed.y, source.height));
    }

    std::string name_;
    CICellGrid grid_;
    Rule rule_;
};

// The inputs of a cell filter (the image, a radius of 20 and a centre at (150, 150) by default) and
// its pixel routine, made by makeKernel(centre x, centre y, radius).
template <typename MakeKernel>
CIFilterDescription CICellFilterDescription(std::string name, MakeKernel makeKernel) {
    return {
        std::move(name),
        {
            {kCIInputImageKey, CIFilterValueKind::image, {}},
            {kCIInputRadiusKey, CIFilterValueKind::number, 20.0, 1, 10000},
            {kCIInputCenterKey, CIFilterValueKind::vector, CIVector::vectorWithX(150, 150), -(1 << 24), 1 << 24},
        },
        [makeKernel](const CIFilterValues& values) -> std::shared_ptr<const CIKernel> {
            const CIVector& centre = values.vector(kCIInputCenterKey);
            return makeKernel(centre.X(), centre.Y(), values.number(kCIInputRadiusKey));
        },
    };
}
