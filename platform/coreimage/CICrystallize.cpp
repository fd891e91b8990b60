#include "platform/coreimage/private/CICellFilter.h"

// Crystals: cells of side r laid from the centre, each with a seed at a jittered place inside it;
// every pixel takes the colour of the source pixel under its nearest seed.

namespace {

CICellGrid::Point placeInCell(int64_t side, uint32_t u, uint32_t v) {
    return {(side * u) >> 16, (side * v) >> 16};
}

struct CrystalRule {
    uint32_t operator()(uint32_t ink, int64_t, uint8_t) const { return ink; }
};

}  // namespace

const CIFilterDescription& CICrystallizeDescription() {
    static const CIFilterDescription description =
        CICellFilterDescription("CICrystallize", [](double centreX, double centreY, double radius) {
            return std::make_shared<CICellKernel<CrystalRule>>(
                "CICrystallize", CICellGrid(centreX, centreY, radius, placeInCell), CrystalRule{});
        });
    return description;
}
