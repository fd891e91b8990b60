#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"

// A colour as hue, saturation and brightness, each 0...1, without alpha. Hue is a fraction of a
// full turn of the colour wheel, so 0 and 1 are both red.
struct HSBColor {
    CGFloat hue = 0;
    CGFloat saturation = 0;
    CGFloat brightness = 0;

    // Black keeps saturation 1 and white hue 1: the gradient rule looks at exactly these values
    // (grey or not, hue rising or falling) when it blends towards the ends of the track.
    static const HSBColor black;
    static const HSBColor white;

    HSBColor(CGFloat hueValue, CGFloat saturationValue, CGFloat brightnessValue)
        : hue(hueValue), saturation(saturationValue), brightness(brightnessValue) {}
    // The colour's hue, saturation and brightness as the platform reports them; a colour the
    // platform cannot express that way becomes pure red (hue 0, saturation 1, brightness 1).
    explicit HSBColor(const UIColorPtr& color);

    bool isGrayscale() const { return saturation == 0; }

    // Every component runs from the smaller of the two values (fraction 0) to the larger
    // (fraction 1), whichever colour is given first; callers choose the direction by flipping
    // the fraction.
    HSBColor interpolated(const HSBColor& other, CGFloat fraction) const;

    friend bool operator==(const HSBColor&, const HSBColor&) = default;
};

inline const HSBColor HSBColor::black{0, 1, 0};
inline const HSBColor HSBColor::white{1, 0, 1};

// The platform colour with the colour's hue, saturation and brightness, always opaque.
UIColorPtr UIColorWithHSBColor(const HSBColor& color);
