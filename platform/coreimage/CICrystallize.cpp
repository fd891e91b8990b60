#include <vector>

#include "platform/coreimage/CICellGrid.h"
#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIPixelMath.h"

// Crystals: cells of side r laid from the centre, each with a seed at a jittered place inside it;
// every pixel takes the colour of the source pixel under its nearest seed.

namespace {

CICellGrid::Point placeInCell(int64_t side, uint32_t u, uint32_t v) {
    return {(side * u) >> 16, (side * v) >> 16};
}

class CrystallizeKernel final : public CIKernel {
public:
    CrystallizeKernel(double centreX, double centreY, double radius) : grid_(centreX, centreY, radius, placeInCell) {}

    std::string name() const override { return "CICrystallize"; }

    void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                    size_t rowEnd) const override {
        const CIPixels& source = inputs[0];
        CICellGrid::RowSearch search(grid_, source.width, source.height);
        const auto ink = [&source](CICellGrid::Point seed) { return colourUnder(source, seed); };
        const auto pick = [](uint32_t colour, int64_t, size_t) { return colour; };
        for (size_t row = rowBegin; row < rowEnd; ++row) {
            search.shadeRow(row, reinterpret_cast<uint32_t*>(output.row(row)), ink, pick);
        }
    }

    void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const override {
        const CIPixels& source = inputs[0];
        for (size_t row = 0; row < output.height; ++row) {
            for (size_t column = 0; column < output.width; ++column) {
                const auto nearest = grid_.nearestByTrial(CICellGrid::pixelCentre(column, row, source.height));
                output.setWord(column, row, colourUnder(source, nearest.seed));
            }
        }
    }

private:
    static uint32_t colourUnder(const CIPixels& source, CICellGrid::Point seed) {
        return source.word(CICellGrid::columnUnder(seed.x, source.width), CICellGrid::rowUnder(seed.y, source.height));
    }

    CICellGrid grid_;
};

}  // namespace

const CIFilterDescription& CICrystallizeDescription() {
    static const CIFilterDescription description{
        "CICrystallize",
        {
            {kCIInputImageKey, CIFilterValueKind::image, {}},
            {kCIInputRadiusKey, CIFilterValueKind::number, 20.0, 1, 10000},
            {kCIInputCenterKey, CIFilterValueKind::vector, CIVector::vectorWithX(150, 150), -(1 << 24), 1 << 24},
        },
        [](const CIFilterValues& values) {
            const CIVector& centre = values.vector(kCIInputCenterKey);
            return std::make_shared<CrystallizeKernel>(centre.X(), centre.Y(), values.number(kCIInputRadiusKey));
        },
    };
    return description;
}
