#include "platform/uikit/private/AlphaMaskBlur.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kPasses = 3;

// One box pass along a line of `count` samples `step` apart, reading from `line` into `scratch`
// and writing back; samples beyond the ends are zero.
void blurLine(uint8_t* line, size_t count, size_t step, int radius, std::vector<uint32_t>& scratch) {
    const uint32_t window = static_cast<uint32_t>(2 * radius + 1);
    const auto length = static_cast<long>(count);
    scratch.resize(count);
    uint32_t sum = 0;
    for (long index = 0; index < radius && index < length; ++index) sum += line[static_cast<size_t>(index) * step];
    for (long index = 0; index < length; ++index) {
        const long entering = index + radius;
        const long leaving = index - radius - 1;
        if (entering < length) sum += line[static_cast<size_t>(entering) * step];
        if (leaving >= 0) sum -= line[static_cast<size_t>(leaving) * step];
        scratch[static_cast<size_t>(index)] = (sum + window / 2) / window;
    }
    for (size_t index = 0; index < count; ++index) line[index * step] = static_cast<uint8_t>(scratch[index]);
}

// The vertical pass keeps one running sum per column and walks the rows in memory order.
void blurColumns(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow, int radius) {
    const uint32_t window = static_cast<uint32_t>(2 * radius + 1);
    const auto rows = static_cast<long>(height);
    std::vector<uint32_t> sums(width, 0);
    std::vector<uint8_t> source(pixels, pixels + bytesPerRow * height);
    auto row = [&](long y) { return source.data() + static_cast<size_t>(y) * bytesPerRow; };
    for (long y = 0; y < radius && y < rows; ++y) {
        for (size_t x = 0; x < width; ++x) sums[x] += row(y)[x];
    }
    for (long y = 0; y < rows; ++y) {
        const long entering = y + radius;
        const long leaving = y - radius - 1;
        if (entering < rows) {
            for (size_t x = 0; x < width; ++x) sums[x] += row(entering)[x];
        }
        if (leaving >= 0) {
            for (size_t x = 0; x < width; ++x) sums[x] -= row(leaving)[x];
        }
        uint8_t* out = pixels + static_cast<size_t>(y) * bytesPerRow;
        for (size_t x = 0; x < width; ++x) out[x] = static_cast<uint8_t>((sums[x] + window / 2) / window);
    }
}

}  // namespace

void AlphaMaskBlur(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow, double deviation) {
    if (!pixels || width == 0 || height == 0 || !(deviation > 0)) return;
    // Three boxes of width w have the variance of a Gaussian with deviation sqrt((w^2 - 1) / 4).
    const int radius = static_cast<int>(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2));
    if (radius < 1) return;
    std::vector<uint32_t> scratch;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t y = 0; y < height; ++y) blurLine(pixels + y * bytesPerRow, width, 1, radius, scratch);
        blurColumns(pixels, width, height, bytesPerRow, radius);
    }
}
