#pragma once

#include <vector>

#include "controls/HSBColor.h"
#include "platform/graphics/CGGeometry.h"

// Colour stops in ascending order of location; the i-th colour sits at the i-th location.
class Gradient {
public:
    // Pairs the lists entry by entry (the longer list's surplus is dropped) and sorts the pairs by
    // location, keeping the given order of pairs that share a location.
    Gradient(const std::vector<HSBColor>& colors, const std::vector<CGFloat>& locations);

    const std::vector<HSBColor>& colors() const { return colors_; }
    const std::vector<CGFloat>& locations() const { return locations_; }

    // The colour at a location: the first colour at or below the first stop, the last colour
    // above the last stop, and in between the blend of the segment's two stops. The blend runs
    // along the segment unless the hue falls from a stop that is not grey; then it runs
    // backwards, so that a hue falling towards red near 0 passes through the nearby hues rather
    // than mirrored ones. A location that is not a number gives the first colour and an empty
    // gradient gives black.
    HSBColor color(CGFloat at) const;

private:
    std::vector<HSBColor> colors_;
    std::vector<CGFloat> locations_;
};
