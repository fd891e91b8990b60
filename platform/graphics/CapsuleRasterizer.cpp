#include "platform/graphics/private/CapsuleRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A horizontal run of a line inside the capsule; lo > hi when the line misses it.
struct Interval {
    double lo = infinity;
    double hi = -infinity;

    bool empty() const { return lo > hi; }
    void add(double from, double to) {
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    }
};

// The share of a unit pixel on the inner side of a straight edge passing `offset` from the pixel's
// centre (positive when the centre is inside). `major` >= `minor` are the magnitudes of the edge
// normal's components: the edge crosses the pixel linearly in the middle and cuts triangles off
// its corners at either end.
double halfPlaneCoverage(double offset, double major, double minor) {
    const double half = (major + minor) / 2;
    if (offset >= half) return 1;
    if (offset <= -half) return 0;
    if (std::fabs(offset) <= (major - minor) / 2) return 0.5 + offset / major;
    const double corner = half - std::fabs(offset);
    const double cut = corner * corner / (2 * major * minor);
    return offset > 0 ? 1 - cut : cut;
}

// Where x satisfies lo <= slope * x + intercept <= hi.
Interval solveBetween(double slope, double intercept, double lo, double hi) {
    if (std::fabs(slope) < 1e-12) {
        return intercept >= lo && intercept <= hi ? Interval{-infinity, infinity} : Interval{};
    }
    const double a = (lo - intercept) / slope, b = (hi - intercept) / slope;
    return {std::min(a, b), std::max(a, b)};
}

Interval intersect(Interval a, Interval b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The capsule as the union of two discs at the ends and the band swept between them.
class CapsuleShape {
public:
    explicit CapsuleShape(const Capsule& capsule) : c_(capsule), radiusSquared_(capsule.radius * capsule.radius) {
        const double dx = c_.x1 - c_.x0, dy = c_.y1 - c_.y0;
        length_ = std::sqrt(dx * dx + dy * dy);
        if (length_ > 0) {
            ux_ = dx / length_;
            uy_ = dy / length_;
        }
        bandMajor_ = std::max(std::fabs(ux_), std::fabs(uy_));
        bandMinor_ = std::min(std::fabs(ux_), std::fabs(uy_));
    }

    Interval chord(double y) const {
        Interval run;
        addDiscChord(run, c_.x0, c_.y0, y);
        if (length_ > 0) {
            addDiscChord(run, c_.x1, c_.y1, y);
            // Along the segment u and across it n = (-uy, ux), from the first end.
            const double ry = y - c_.y0;
            const Interval along = solveBetween(ux_, ry * uy_ - c_.x0 * ux_, 0, length_);
            const Interval across = solveBetween(-uy_, ry * ux_ + c_.x0 * uy_, -c_.radius, c_.radius);
            const Interval band = intersect(along, across);
            if (!band.empty()) run.add(band.lo, band.hi);
        }
        return run;
    }

    // The capsule's run over the pixel row [row, row + 1] reaches furthest left or right either at
    // the row's top or bottom edge or, when the capsule's extreme point lies within the row, there.
    double leftmostY(int row) const { return extremeY(c_.x0 <= c_.x1, c_.x0 >= c_.x1, row); }
    double rightmostY(int row) const { return extremeY(c_.x0 >= c_.x1, c_.x0 <= c_.x1, row); }

    double coverage(double px, double py) const {
        double dx = px - c_.x0, dy = py - c_.y0;
        if (length_ > 0) {
            const double along = dx * ux_ + dy * uy_;
            if (along >= 0 && along <= length_) {
                // Beside the segment the outline is two parallel edges; both count for thin strokes.
                const double across = dy * ux_ - dx * uy_;
                const double inside = halfPlaneCoverage(c_.radius - across, bandMajor_, bandMinor_) +
                                      halfPlaneCoverage(c_.radius + across, bandMajor_, bandMinor_) - 1;
                return std::max(inside, 0.0);
            }
            if (along > length_) {
                dx = px - c_.x1;
                dy = py - c_.y1;
            }
        }
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance == 0) return halfPlaneCoverage(c_.radius, 1, 0);
        const double nx = std::fabs(dx) / distance, ny = std::fabs(dy) / distance;
        return halfPlaneCoverage(c_.radius - distance, std::max(nx, ny), std::min(nx, ny));
    }

private:
    void addDiscChord(Interval& run, double cx, double cy, double y) const {
        const double dy = y - cy;
        const double squared = radiusSquared_ - dy * dy;
        if (squared < 0) return;
        const double half = std::sqrt(squared);
        run.add(cx - half, cx + half);
    }

    // The extreme point is the first end's (or the second's, or anywhere between the two when the
    // segment runs along the other axis), taken within the row.
    double extremeY(bool atFirst, bool atSecond, int row) const {
        double lo = atFirst ? c_.y0 : c_.y1, hi = atSecond ? c_.y1 : c_.y0;
        if (lo > hi) std::swap(lo, hi);
        return std::clamp(std::clamp(row + 0.5, lo, hi), static_cast<double>(row), row + 1.0);
    }

    Capsule c_;
    double radiusSquared_;
    double length_ = 0;
    double ux_ = 1, uy_ = 0;
    double bandMajor_ = 1, bandMinor_ = 0;
};

int pixelIndex(double value, int lo, int hi) {
    return static_cast<int>(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi)));
}

// Each channel times keep / 255, rounded as cairo's span renderers round, two channels at a time.
uint32_t scalePixel(uint32_t pixel, uint32_t keep) {
    constexpr uint32_t mask = 0x00ff00ff, half = 0x007f007f;
    uint32_t redBlue = (pixel & mask) * keep + half;
    redBlue = ((redBlue + ((redBlue >> 8) & mask)) >> 8) & mask;
    uint32_t alphaGreen = ((pixel >> 8) & mask) * keep + half;
    alphaGreen = ((alphaGreen + ((alphaGreen >> 8) & mask)) >> 8) & mask;
    return redBlue | (alphaGreen << 8);
}

void clearPartly(uint8_t* rowPixels, int from, int to, int row, const CapsuleShape& shape) {
    for (int x = from; x < to; ++x) {
        uint8_t* address = rowPixels + static_cast<size_t>(x) * 4;
        uint32_t pixel;
        std::memcpy(&pixel, address, sizeof pixel);
        // Strokes overlap their neighbours heavily, so most edge pixels are already clear.
        if (pixel == 0) continue;
        const auto coverage = static_cast<uint32_t>(shape.coverage(x + 0.5, row + 0.5) * 255 + 0.5);
        if (coverage == 0) continue;
        pixel = coverage >= 255 ? 0 : scalePixel(pixel, 255 - coverage);
        std::memcpy(address, &pixel, sizeof pixel);
    }
}

}  // namespace

PixelRect ClearCapsule(uint8_t* pixels, int width, int height, int bytesPerRow, const Capsule& capsule) {
    const CapsuleShape shape(capsule);
    const double r = capsule.radius;
    const int top = pixelIndex(std::floor(std::min(capsule.y0, capsule.y1) - r), 0, height);
    const int bottom = pixelIndex(std::ceil(std::max(capsule.y0, capsule.y1) + r), 0, height);
    const int left = pixelIndex(std::floor(std::min(capsule.x0, capsule.x1) - r), 0, width);
    const int right = pixelIndex(std::ceil(std::max(capsule.x0, capsule.x1) + r), 0, width);
    if (top >= bottom || left >= right) return {0, 0, 0, 0};

    Interval above = shape.chord(top);
    for (int row = top; row < bottom; ++row) {
        const Interval below = shape.chord(row + 1.0);
        // Pixels the capsule touches within the row, and those it covers whole: by convexity a
        // pixel is covered whole when its top and bottom edges are.
        Interval touched = above;
        touched.add(below.lo, below.hi);
        const auto runWithin = [&](double y) { return y == row ? above : y == row + 1 ? below : shape.chord(y); };
        touched.lo = std::min(touched.lo, runWithin(shape.leftmostY(row)).lo);
        touched.hi = std::max(touched.hi, runWithin(shape.rightmostY(row)).hi);
        if (!touched.empty()) {
            const Interval covered = intersect(above, below);
            const int x0 = pixelIndex(std::floor(touched.lo), left, right);
            const int x3 = pixelIndex(std::ceil(touched.hi), x0, right);
            int x1 = x3, x2 = x3;
            if (!covered.empty() && std::ceil(covered.lo) <= std::floor(covered.hi)) {
                x1 = pixelIndex(std::ceil(covered.lo), x0, x3);
                x2 = pixelIndex(std::floor(covered.hi), x1, x3);
            }
            uint8_t* rowPixels = pixels + static_cast<size_t>(row) * static_cast<size_t>(bytesPerRow);
            clearPartly(rowPixels, x0, x1, row, shape);
            std::memset(rowPixels + static_cast<size_t>(x1) * 4, 0, static_cast<size_t>(x2 - x1) * 4);
            clearPartly(rowPixels, x2, x3, row, shape);
        }
        above = below;
    }
    return {left, top, right - left, bottom - top};
}
