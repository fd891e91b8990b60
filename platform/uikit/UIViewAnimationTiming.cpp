#include "platform/uikit/private/UIViewAnimationTiming.h"

#include <algorithm>
#include <cmath>

namespace {

// One coordinate of the Bézier at parameter t, for control values a and b (the ends are 0 and 1).
double bezier(double t, double a, double b) {
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double t, double a, double b) {
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

}  // namespace

UIViewAnimationTiming UIViewAnimationTiming::forOptions(UIViewAnimationOptions options) {
    switch (options & UIViewAnimationOptionCurveMask) {
        case UIViewAnimationOptionCurveEaseIn: return {0.42, 0, 1, 1};
        case UIViewAnimationOptionCurveEaseOut: return {0, 0, 0.58, 1};
        case UIViewAnimationOptionCurveLinear: return {0, 0, 1, 1};
        default: return {0.42, 0, 0.58, 1};
    }
}

double UIViewAnimationTiming::progress(double timeFraction) const {
    const double x = std::clamp(timeFraction, 0.0, 1.0);
    if (x1_ == y1_ && x2_ == y2_) return x;
    // x(t) rises monotonically for control points inside the unit square, so Newton's method from
    // t = x converges quickly; bisection takes over where the slope is too flat to trust.
    double t = x;
    for (int step = 0; step < 8; ++step) {
        const double error = bezier(t, x1_, x2_) - x;
        if (std::fabs(error) < 1e-9) return bezier(t, y1_, y2_);
        const double slope = bezierSlope(t, x1_, x2_);
        if (std::fabs(slope) < 1e-6) break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double low = 0, high = 1;
    t = x;
    for (int step = 0; step < 60 && high - low > 1e-12; ++step) {
        if (bezier(t, x1_, x2_) < x) {
            low = t;
        } else {
            high = t;
        }
        t = (low + high) / 2;
    }
    return bezier(t, y1_, y2_);
}
