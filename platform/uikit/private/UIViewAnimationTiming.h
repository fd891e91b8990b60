#pragma once

#include "platform/uikit/UIViewAnimationOptions.h"

// How far an animation has got at a moment of its duration: the platform's timing curves, cubic
// Béziers from (0, 0) to (1, 1) through two control points.
class UIViewAnimationTiming {
public:
    // The curve the options name; ease-in-out when they name none.
    static UIViewAnimationTiming forOptions(UIViewAnimationOptions options);

    // The share of the change shown once the given share of the duration has passed; both 0...1.
    double progress(double timeFraction) const;

private:
    UIViewAnimationTiming(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    double x1_, y1_, x2_, y2_;
};
