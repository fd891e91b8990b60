#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NSError;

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

    // The whole file, or nothing when it cannot be read. With a limit, reading stops one byte past
    // it, so a file (or a device such as /dev/zero) longer than the limit answers limit + 1 bytes
    // instead of filling the memory.
    static std::optional<NSData> dataWithContentsOfFile(const std::string& path, size_t limit = SIZE_MAX - 1);

    // Writes the bytes to `path`. With `atomically`, readers see either the old file or the whole
    // new one, never a part: the bytes go to a temporary file in the same folder, are flushed to
    // disk, then renamed over the target. On failure the target is untouched, no temporary file is
    // left behind, and `error` (when given) describes what went wrong.
    bool writeToFile(const std::string& path, bool atomically,
                     std::shared_ptr<NSError>* error = nullptr) const;

    // Base64 of RFC 4648: the standard alphabet, with padding, on one line.
    std::string base64EncodedString() const;
    // Decodes base64 of that form; anything else (line breaks, missing padding, stray characters)
    // gives nothing.
    static std::optional<NSData> fromBase64(std::string_view text);

private:
    std::vector<uint8_t> bytes_;
};
