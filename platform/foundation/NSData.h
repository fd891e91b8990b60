#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An immutable run of bytes, passed by value.
class NSData {
public:
    NSData() = default;
    explicit NSData(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    NSData(const void* bytes, size_t length)
        : bytes_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length) {}

    const uint8_t* bytes() const { return bytes_.data(); }
    size_t length() const { return bytes_.size(); }
    const std::vector<uint8_t>& vector() const { return bytes_; }
    friend bool operator==(const NSData&, const NSData&) = default;

private:
    std::vector<uint8_t> bytes_;
};
