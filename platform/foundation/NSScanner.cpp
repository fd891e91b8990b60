#include "platform/foundation/NSScanner.h"

#include <climits>

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::shared_ptr<NSScanner> NSScanner::scannerWithString(std::string string) {
    return std::make_shared<NSScanner>(std::move(string));
}

bool NSScanner::scanHexLongLong(unsigned long long* result) {
    size_t position = location_;
    while (position < string_.size() && isWhiteSpace(string_[position])) ++position;

    // "0x" counts as a prefix only when a digit follows it; otherwise the '0' is the number and
    // the scan stops in front of the 'x'.
    if (position + 2 < string_.size() && string_[position] == '0' &&
        (string_[position + 1] == 'x' || string_[position + 1] == 'X') &&
        hexValue(string_[position + 2]) >= 0) {
        position += 2;
    }

    const size_t firstDigit = position;
    unsigned long long value = 0;
    bool overflowed = false;
    while (position < string_.size()) {
        const int digit = hexValue(string_[position]);
        if (digit < 0) break;
        if (value > (ULLONG_MAX >> 4)) overflowed = true;
        value = value << 4 | static_cast<unsigned long long>(digit);
        ++position;
    }
    if (position == firstDigit) return false;

    location_ = position;
    if (result) *result = overflowed ? ULLONG_MAX : value;
    return true;
}
