#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/imaging/vImage.h"

// A pixel buffer for tests that owns its memory. Rows may carry padding beyond their pixels; a copy
// owns a copy of every byte, padding included, so two buffers can be compared whole.
class TestBuffer {
public:
    TestBuffer(vImagePixelCount width, vImagePixelCount height, size_t padding = 0)
        : bytes_(std::max<size_t>(1, (width * 4 + padding) * height)),
          buffer_{bytes_.data(), height, width, width * 4 + padding} {}

    TestBuffer(const TestBuffer& other) : bytes_(other.bytes_), buffer_(other.buffer_) { buffer_.data = bytes_.data(); }
    TestBuffer& operator=(const TestBuffer&) = delete;

    // Fills pixels and padding with bytes from a fixed seed.
    TestBuffer& fillRandom(uint32_t seed) {
        std::mt19937 random(seed);
        for (uint8_t& byte : bytes_) byte = static_cast<uint8_t>(random());
        return *this;
    }

    TestBuffer& setPixels(const std::vector<uint8_t>& pixels) {
        for (size_t y = 0; y < buffer_.height; ++y) {
            for (size_t i = 0; i < buffer_.width * 4; ++i) {
                bytes_[y * buffer_.rowBytes + i] = pixels[y * buffer_.width * 4 + i];
            }
        }
        return *this;
    }

    // The pixels row after row, without padding.
    std::vector<uint8_t> pixels() const {
        std::vector<uint8_t> result;
        for (size_t y = 0; y < buffer_.height; ++y) {
            const auto* row = bytes_.data() + y * buffer_.rowBytes;
            result.insert(result.end(), row, row + buffer_.width * 4);
        }
        return result;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    vImage_Buffer* get() { return &buffer_; }
    const vImage_Buffer* get() const { return &buffer_; }

private:
    std::vector<uint8_t> bytes_;
    vImage_Buffer buffer_;
};
