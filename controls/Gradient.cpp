#include "controls/Gradient.h"

#include <algorithm>
#include <cmath>
#include <numeric>

Gradient::Gradient(const std::vector<HSBColor>& colors, const std::vector<CGFloat>& locations) {
    const size_t count = std::min(colors.size(), locations.size());
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return locations[a] < locations[b]; });
    colors_.reserve(count);
    locations_.reserve(count);
    for (const size_t index : order) {
        colors_.push_back(colors[index]);
        locations_.push_back(locations[index]);
    }
}

HSBColor Gradient::color(CGFloat at) const {
    if (colors_.empty()) return HSBColor::black;
    if (std::isnan(at) || at <= locations_.front()) return colors_.front();
    const auto end = std::lower_bound(locations_.begin() + 1, locations_.end(), at);
    if (end == locations_.end()) return colors_.back();
    const size_t j = static_cast<size_t>(end - locations_.begin());
    const CGFloat start = locations_[j - 1];
    CGFloat fraction = (at - start) / (locations_[j] - start);
    const HSBColor& from = colors_[j - 1];
    const HSBColor& to = colors_[j];
    if (to.hue < from.hue && !from.isGrayscale()) fraction = 1 - fraction;
    return from.interpolated(to, fraction);
}
