#pragma once

// A closed interval lower...upper of comparable values.
template <typename Value>
struct ClosedRange {
    Value lowerBound;
    Value upperBound;

    // The value itself when it lies in the range, otherwise the bound it passed.
    Value clamp(const Value& value) const {
        if (value < lowerBound) return lowerBound;
        if (upperBound < value) return upperBound;
        return value;
    }
};
