#pragma once

#include <array>

#include "platform/uikit/CALayer.h"

// The view properties that block animations move.
enum class UIViewAnimatedProperty { center, bounds, transform, alpha, backgroundColor };

inline constexpr std::array<UIViewAnimatedProperty, 5> UIViewAnimatedProperties{
    UIViewAnimatedProperty::center, UIViewAnimatedProperty::bounds, UIViewAnimatedProperty::transform,
    UIViewAnimatedProperty::alpha, UIViewAnimatedProperty::backgroundColor};

// One animatable property's value as a short vector of numbers, so that animations can subtract
// and add values of any property alike: a point is (x, y), a rectangle (x, y, width, height), a
// transform its six matrix entries, a colour its unpremultiplied (red, green, blue, alpha) with no
// colour counting as transparent black. Transforms therefore change entry by entry, which moves
// the scales and translations the screens animate (a mirror flip, a bubble growing and lifting)
// along straight lines.
class UIViewAnimationValue {
public:
    UIViewAnimationValue() = default;

    // The view's model values in the form the renderer reads, before any animation changes them.
    static CALayerPresentation modelValues(UIView& view);

    static UIViewAnimationValue read(UIViewAnimatedProperty property, const CALayerPresentation& values);
    // Adds this value, as a change of the property, to values.
    void addTo(UIViewAnimatedProperty property, CALayerPresentation& values) const;

    UIViewAnimationValue operator+(const UIViewAnimationValue& other) const;
    UIViewAnimationValue operator-(const UIViewAnimationValue& other) const;
    UIViewAnimationValue operator*(double factor) const;
    bool operator==(const UIViewAnimationValue& other) const = default;

private:
    std::array<double, 6> numbers_{};
};
