#include "editor/BlurGeometry.h"

#include <cfloat>
#include <cmath>

uint32_t blurBoxSize(CGFloat pixelRadius) {
    // At two pixels and below the formula would give boxes too small to blur; the value it gives at
    // exactly two pixels is used instead, which makes a 3 x 3 box.
    constexpr double valueAtTwoPixels = 2.1299712059732503;
    constexpr double squareRootOfTwoPi = 2.5066282746310002;
    double size = valueAtTwoPixels;
    if (!(pixelRadius - 2 < FLT_EPSILON)) {
        size = ((pixelRadius * 3 * squareRootOfTwoPi * 0.25) + 0.5) * 0.5;
    }
    return static_cast<uint32_t>(std::floor(size)) | 1;
}

std::array<int16_t, 16> saturationMatrix(CGFloat s) {
    // Each entry is a + c s, with the luminance weights of Rec. 709 as a; the red-to-red slope is
    // 0.7873, which is what the pictures this program makes have always been computed with.
    const double entries[16] = {
        std::fma(0.9278, s, 0.0722),  std::fma(-0.0722, s, 0.0722), std::fma(-0.0722, s, 0.0722), 0,
        std::fma(-0.7152, s, 0.7152), std::fma(0.2848, s, 0.7152),  std::fma(-0.7152, s, 0.7152), 0,
        std::fma(-0.2126, s, 0.2126), std::fma(-0.2126, s, 0.2126), std::fma(0.7873, s, 0.2126),  0,
        0,                            0,                            0,                            1,
    };
    std::array<int16_t, 16> matrix{};
    for (size_t i = 0; i < matrix.size(); ++i) {
        const float scaled = static_cast<float>(entries[i] * 256);
        matrix[i] = static_cast<int16_t>(static_cast<int32_t>(std::roundf(scaled)));
    }
    return matrix;
}
