#include <cmath>

#include "platform/coreimage/private/CICellFilter.h"
#include "platform/coreimage/private/CIPixelMath.h"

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

struct DotRule {
    int64_t squaredReach;

    uint32_t operator()(uint32_t ink, int64_t squaredDistance, uint8_t alpha) const {
        // White paper: every premultiplied channel equals the alpha.
        return squaredDistance <= squaredReach ? ink : alpha * 0x01010101u;
    }
};

}  // namespace

const CIFilterDescription& CIPointillizeDescription() {
    static const CIFilterDescription description =
        CICellFilterDescription("CIPointillize", [](double centreX, double centreY, double radius) {
            const int64_t reach = std::llround(radius * static_cast<double>(kCISubpixels));
            return std::make_shared<CICellKernel<DotRule>>(
                "CIPointillize", CICellGrid(centreX, centreY, 2 * radius, placeAroundMiddle), DotRule{reach * reach});
        });
    return description;
}
