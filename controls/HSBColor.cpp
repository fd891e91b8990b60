#include "controls/HSBColor.h"

#include <algorithm>
#include <cmath>

namespace {

CGFloat interpolate(CGFloat a, CGFloat b, CGFloat fraction) {
    return std::min(a, b) + std::fabs(a - b) * fraction;
}

}  // namespace

HSBColor::HSBColor(const UIColorPtr& color) : hue(0), saturation(1), brightness(1) {
    // Whether the platform could answer does not matter: outputs it leaves alone keep pure red.
    if (color) color->getHue(&hue, &saturation, &brightness, nullptr);
}

HSBColor HSBColor::interpolated(const HSBColor& other, CGFloat fraction) const {
    return {interpolate(hue, other.hue, fraction), interpolate(saturation, other.saturation, fraction),
            interpolate(brightness, other.brightness, fraction)};
}

UIColorPtr UIColorWithHSBColor(const HSBColor& color) {
    return UIColor::colorWithHue(color.hue, color.saturation, color.brightness, 1);
}
