#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Small integer helpers that the filters' fast and reference routines share, so both round alike.

// Positions inside the filters are kept in fixed point, 256 steps to a pixel: exact, and the same
// in every routine.
inline constexpr int kCISubpixelBits = 8;
inline constexpr int64_t kCISubpixels = int64_t{1} << kCISubpixelBits;

inline int64_t CIFloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? quotient - 1 : quotient;
}

// floor() for values well inside the range of int64_t, without a call into the maths library.
inline int64_t CIFloorToInt(double value) {
    const auto truncated = static_cast<int64_t>(value);
    return truncated - (value < static_cast<double>(truncated) ? 1 : 0);
}

inline size_t CIClampIndex(int64_t index, size_t count) {
    return static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1));
}

// The integer mean of count values that add up to sum, rounded half up.
inline uint64_t CIRoundedMean(uint64_t sum, uint64_t count) { return (2 * sum + count) / (2 * count); }

// Exact floor(x / divisor) for every x below 2^24 by one multiplication and a shift, for loops
// that divide each pixel by the same number.
class CIDivisor {
public:
    explicit CIDivisor(uint32_t divisor) {
        uint32_t bits = 0;
        while ((uint64_t{1} << bits) < divisor) ++bits;
        shift_ = kNumeratorBits + bits;
        multiplier_ = ((uint64_t{1} << shift_) + divisor - 1) / divisor;
    }
    uint32_t divide(uint32_t x) const { return static_cast<uint32_t>((x * multiplier_) >> shift_); }

    static constexpr uint32_t kNumeratorBits = 24;

private:
    uint64_t multiplier_;
    uint32_t shift_;
};
