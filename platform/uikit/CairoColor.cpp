#include "platform/uikit/private/CairoColor.h"

#include <algorithm>

CairoColor CairoColor::from(const CGColorRef& color) {
    if (!color) return {};
    const auto& c = color->components;
    auto clamp = [](double value) { return std::clamp(value, 0.0, 1.0); };
    if (c.size() == 2) return {clamp(c[0]), clamp(c[0]), clamp(c[0]), clamp(c[1])};
    if (c.size() == 4) return {clamp(c[0]), clamp(c[1]), clamp(c[2]), clamp(c[3])};
    return {};
}
