#include <cmath>
#include <vector>

#include "platform/coreimage/CICellGrid.h"
#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIPixelMath.h"

// Dots of radius r on paper: cells of side 2r laid from the centre, each with a seed jittered by up
// to half a radius around the cell's middle. A pixel within r of its nearest seed takes the colour of
// the source pixel under that seed; any other pixel is white paper, as opaque as the source there.

namespace {

CICellGrid::Point placeAroundMiddle(int64_t side, uint32_t u, uint32_t v) {
    // side is 2r, so r (u - 0.5) is side (u - 0.5) / 2 = side (2u - 1) / 4.
    const auto offset = [side](uint32_t jitter) {
        return side / 2 + ((side * (2 * static_cast<int64_t>(jitter) - 65536)) >> 18);
    };
    return {offset(u), offset(v)};
}

class PointillizeKernel final : public CIKernel {
public:
    PointillizeKernel(double centreX, double centreY, double radius)
        : grid_(centreX, centreY, 2 * radius, placeAroundMiddle),
          reach_(static_cast<int64_t>(std::llround(radius * static_cast<double>(kCISubpixels)))) {}

    std::string name() const override { return "CIPointillize"; }

    void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                    size_t rowEnd) const override {
        const CIPixels& source = inputs[0];
        CICellGrid::RowSearch search(grid_, source.width, source.height);
        const auto ink = [&source](CICellGrid::Point seed) { return colourUnder(source, seed); };
        const int64_t reachSquared = reach_ * reach_;
        for (size_t row = rowBegin; row < rowEnd; ++row) {
            const uint8_t* line = source.row(row);
            const auto pick = [line, reachSquared](uint32_t colour, int64_t squaredDistance, size_t column) {
                return squaredDistance <= reachSquared ? colour : paper(line[column * 4 + 3]);
            };
            search.shadeRow(row, reinterpret_cast<uint32_t*>(output.row(row)), ink, pick);
        }
    }

    void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const override {
        const CIPixels& source = inputs[0];
        for (size_t row = 0; row < output.height; ++row) {
            for (size_t column = 0; column < output.width; ++column) {
                const auto nearest = grid_.nearestByTrial(CICellGrid::pixelCentre(column, row, source.height));
                output.setWord(column, row, colourAt(source, column, row, nearest));
            }
        }
    }

private:
    uint32_t colourAt(const CIPixels& source, size_t column, size_t row, const CICellGrid::Nearest& nearest) const {
        if (nearest.squaredDistance <= reach_ * reach_) return colourUnder(source, nearest.seed);
        return paper(source.pixel(column, row)[3]);
    }

    static uint32_t colourUnder(const CIPixels& source, CICellGrid::Point seed) {
        return source.word(CICellGrid::columnUnder(seed.x, source.width), CICellGrid::rowUnder(seed.y, source.height));
    }

    // White paper as opaque as the source: every premultiplied channel equals the alpha.
    static uint32_t paper(uint8_t alpha) { return alpha * 0x01010101u; }

    CICellGrid grid_;
    int64_t reach_;
};

}  // namespace

const CIFilterDescription& CIPointillizeDescription() {
    static const CIFilterDescription description{
        "CIPointillize",
        {
            {kCIInputImageKey, CIFilterValueKind::image, {}},
            {kCIInputRadiusKey, CIFilterValueKind::number, 20.0, 1, 10000},
            {kCIInputCenterKey, CIFilterValueKind::vector, CIVector::vectorWithX(150, 150), -(1 << 24), 1 << 24},
        },
        [](const CIFilterValues& values) {
            const CIVector& centre = values.vector(kCIInputCenterKey);
            return std::make_shared<PointillizeKernel>(centre.X(), centre.Y(), values.number(kCIInputRadiusKey));
        },
    };
    return description;
}
