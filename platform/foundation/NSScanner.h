#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Reads numbers off the front of a string, moving a location forward past what it read.
class NSScanner {
public:
    explicit NSScanner(std::string string) : string_(std::move(string)) {}

    static std::shared_ptr<NSScanner> scannerWithString(std::string string);

    // Skips white space, an optional "0x" or "0X", then reads hex digits up to the first other
    // character. A value too big for 64 bits gives ULLONG_MAX, and the remaining digits are still
    // consumed. With no digit to read it answers false and the location does not move. `result`
    // may be nullptr when only the location matters.
    bool scanHexLongLong(unsigned long long* result);

    // How many characters of the string have been consumed.
    size_t scanLocation() const { return location_; }
    const std::string& string() const { return string_; }

private:
    std::string string_;
    size_t location_ = 0;
};
