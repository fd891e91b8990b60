// Single round-capped segments stroked in the clear mode are scanned by the context itself; these
// tests hold that scan against cairo's own stroke of the same path, drawn through the context's
// cairo state so that every setting is the same.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/private/CGContext+Cairo.h"

namespace {

constexpr CGFloat pointsWide = 100, pointsHigh = 80;

// A context full of opaque pixels with every channel value somewhere, so that rounding shows,
// stroking in the clear mode with round caps.
CGContextRef NoiseContext(CGFloat scale) {
    const auto width = static_cast<size_t>(pointsWide * scale), height = static_cast<size_t>(pointsHigh * scale);
    auto noise = CGImage::create(width, height);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* pixel = noise->mutableData() + y * noise->bytesPerRow() + x * 4;
            pixel[0] = static_cast<uint8_t>(x * 7 + y);
            pixel[1] = static_cast<uint8_t>(y * 13 + x * 3);
            pixel[2] = static_cast<uint8_t>(x ^ y);
            pixel[3] = 255;
        }
    }
    auto context = CGBitmapContextCreate(width, height, false, scale);
    CGContextDrawImage(context, CGRectMake(0, 0, pointsWide, pointsHigh), noise);
    CGContextSetBlendMode(context, kCGBlendModeClear);
    CGContextSetLineCap(context, kCGLineCapRound);
    return context;
}

struct Strokes {
    CGImageRef original, context, cairo;
};

// The same path stroked by the context and by cairo itself, on two contexts set up alike.
Strokes StrokeBothWays(CGFloat scale, const std::function<void(const CGContextRef&)>& setUp,
                       const std::vector<CGPoint>& path) {
    const auto context = NoiseContext(scale), reference = NoiseContext(scale);
    setUp(context);
    setUp(reference);
    const auto original = CGBitmapContextCreateImage(context);

    CGContextMoveToPoint(context, path[0].x, path[0].y);
    for (size_t i = 1; i < path.size(); ++i) CGContextAddLineToPoint(context, path[i].x, path[i].y);
    CGContextStrokePath(context);

    cairo_t* cr = CGContextGetCairo(reference);
    cairo_move_to(cr, path[0].x, path[0].y);
    for (size_t i = 1; i < path.size(); ++i) cairo_line_to(cr, path[i].x, path[i].y);
    cairo_stroke(cr);
    return {original, CGBitmapContextCreateImage(context), CGBitmapContextCreateImage(reference)};
}

struct Comparison {
    int largestDifference = 0;     // in any channel of any pixel
    int untouchednessDiffers = 0;  // pixels one leaves as they were and the other changes
    int largestSliver = 0;         // the largest change to a pixel that the other leaves as it was
    int clearednessDiffers = 0;    // pixels one clears whole (alpha 0) and the other does not
    int largestResidue = 0;        // the most alpha left where the other clears whole
    int edgePixels = 0;            // pixels either clears only in part
};

int LargestChannelDifference(const uint8_t* a, const uint8_t* b) {
    int largest = 0;
    for (int channel = 0; channel < 4; ++channel) largest = std::max(largest, std::abs(a[channel] - b[channel]));
    return largest;
}

Comparison Compare(const Strokes& strokes) {
    Comparison result;
    const CGImage& original = *strokes.original;
    for (size_t y = 0; y < original.height(); ++y) {
        for (size_t x = 0; x < original.width(); ++x) {
            const uint8_t *got = strokes.context->pixel(x, y), *want = strokes.cairo->pixel(x, y);
            const bool gotUntouched = std::equal(got, got + 4, original.pixel(x, y));
            const bool wantUntouched = std::equal(want, want + 4, original.pixel(x, y));
            const int difference = LargestChannelDifference(got, want);
            result.largestDifference = std::max(result.largestDifference, difference);
            if (gotUntouched != wantUntouched) {
                ++result.untouchednessDiffers;
                result.largestSliver = std::max(result.largestSliver, difference);
            }
            if ((got[3] == 0) != (want[3] == 0)) {
                ++result.clearednessDiffers;
                result.largestResidue = std::max<int>(result.largestResidue, std::max(got[3], want[3]));
            }
            result.edgePixels += (!gotUntouched && got[3] != 0) || (!wantUntouched && want[3] != 0);
        }
    }
    return result;
}

struct Segment {
    std::string name;
    CGPoint from, to;
};

struct SegmentCase {
    Segment segment;
    CGFloat width;
    CGFloat scale;
    bool flipped;
};

std::string SegmentCaseName(const testing::TestParamInfo<SegmentCase>& info) {
    const SegmentCase& c = info.param;
    return c.segment.name + "Width" + std::to_string(static_cast<int>(c.width)) + "Scale" +
           std::to_string(static_cast<int>(c.scale)) + (c.flipped ? "Flipped" : "");
}

class CapsuleStrokeTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(CapsuleStrokeTest, ClearsAsCairoDoes) {
    const SegmentCase& c = GetParam();
    const auto setUp = [&c](const CGContextRef& context) {
        if (c.flipped) {
            CGContextTranslateCTM(context, 0, pointsHigh);
            CGContextScaleCTM(context, 1, -1);
        }
        CGContextSetLineWidth(context, c.width);
    };
    const Comparison comparison = Compare(StrokeBothWays(c.scale, setUp, {c.segment.from, c.segment.to}));
    // Partly cleared pixels differ by cairo's coarser vertical sampling (15 rows a pixel) and its
    // polygonal round caps. Whether a pixel is left alone or cleared whole may differ only for a
    // few pixels at the very edge, by a sliver of coverage.
    EXPECT_LE(comparison.largestDifference, 40);
    EXPECT_LE(comparison.largestSliver, 10);
    EXPECT_LE(comparison.largestResidue, 10);
    EXPECT_LE(comparison.untouchednessDiffers, comparison.edgePixels / 20);
    EXPECT_LE(comparison.clearednessDiffers, comparison.edgePixels / 20);
}

std::vector<SegmentCase> SegmentCases() {
    const std::vector<Segment> segments = {
        {"Horizontal", {10, 20.3}, {60, 20.3}},
        {"Vertical", {30.2, 5}, {30.2, 50}},
        {"Diagonal", {10, 10}, {60, 45}},
        {"Shallow", {5, 30}, {70, 34.5}},
        {"ZeroLength", {33.3, 27.7}, {33.3, 27.7}},
        {"SubPixel", {40, 30}, {40.3, 30.2}},
        {"PartlyOutside", {-10, -5}, {20, 15}},
        {"PastTheCorner", {70, 50}, {130, 95}},
    };
    std::vector<SegmentCase> cases;
    for (const auto& segment : segments) {
        for (CGFloat width : {1.0, 30.0, 90.0}) {
            for (CGFloat scale : {1.0, 3.0}) {
                for (bool flipped : {false, true}) cases.push_back({segment, width, scale, flipped});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Segments, CapsuleStrokeTest, testing::ValuesIn(SegmentCases()), SegmentCaseName);

struct SettingCase {
    std::string name;
    std::function<void(const CGContextRef&)> setUp;
    std::vector<CGPoint> path;
};

class CapsuleFallbackTest : public testing::TestWithParam<SettingCase> {};

// Whatever the scan does not handle is left to cairo, pixel for pixel.
TEST_P(CapsuleFallbackTest, LeavesOtherStrokesToCairo) {
    const auto setUp = [](const CGContextRef& context) {
        CGContextSetLineWidth(context, 30);
        GetParam().setUp(context);
    };
    const Strokes strokes = StrokeBothWays(3, setUp, GetParam().path);
    EXPECT_EQ(Compare(strokes).largestDifference, 0);
    EXPECT_NE(Compare({strokes.original, strokes.original, strokes.cairo}).largestDifference, 0)
        << "the stroke should have changed something";
}

const std::vector<CGPoint> diagonal = {{20, 20}, {70, 55}};

INSTANTIATE_TEST_SUITE_P(
    Settings, CapsuleFallbackTest,
    testing::Values(
        SettingCase{"ClipRectangle", [](const auto& c) { CGContextClipToRect(c, CGRectMake(10, 10, 40, 40)); },
                    diagonal},
        SettingCase{"ButtCap", [](const auto& c) { CGContextSetLineCap(c, kCGLineCapButt); }, diagonal},
        SettingCase{"SquareCap", [](const auto& c) { CGContextSetLineCap(c, kCGLineCapSquare); }, diagonal},
        SettingCase{"NoAntialiasing", [](const auto& c) { CGContextSetShouldAntialias(c, false); }, diagonal},
        SettingCase{"Rotated", [](const auto& c) { CGContextRotateCTM(c, 0.3); }, diagonal},
        SettingCase{"StretchedCircle", [](const auto& c) { CGContextScaleCTM(c, 1, 0.5); }, diagonal},
        SettingCase{"NormalMode", [](const auto& c) { CGContextSetBlendMode(c, kCGBlendModeNormal); }, diagonal},
        SettingCase{"HairlineAtOnePixel", [](const auto& c) { CGContextSetLineWidth(c, 0.5); }, diagonal},
        SettingCase{"TwoSegments", [](const auto&) {}, {{20, 20}, {70, 55}, {80, 10}}}),
    [](const testing::TestParamInfo<SettingCase>& test) { return test.param.name; });

}  // namespace
