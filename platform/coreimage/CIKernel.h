#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/graphics/CGImage.h"

// What a filter's pixel routine sees: whole bitmaps of its inputs, and the bitmap it writes, which
// has the size of its first input. Pixels are premultiplied blue, green, red, alpha in memory.
struct CIPixels {
    const uint8_t* data = nullptr;
    size_t width = 0;
    size_t height = 0;
    size_t rowBytes = 0;

    static CIPixels of(const CGImage& image) { return {image.data(), image.width(), image.height(), image.bytesPerRow()}; }
    const uint8_t* row(size_t y) const { return data + y * rowBytes; }
    const uint8_t* pixel(size_t x, size_t y) const { return row(y) + x * 4; }
    uint32_t word(size_t x, size_t y) const {
        uint32_t value;
        std::memcpy(&value, pixel(x, y), 4);
        return value;
    }
};

struct CIMutablePixels {
    uint8_t* data = nullptr;
    size_t width = 0;
    size_t height = 0;
    size_t rowBytes = 0;

    static CIMutablePixels of(CGImage& image) {
        return {image.mutableData(), image.width(), image.height(), image.bytesPerRow()};
    }
    uint8_t* row(size_t y) const { return data + y * rowBytes; }
    uint8_t* pixel(size_t x, size_t y) const { return row(y) + x * 4; }
    void setWord(size_t x, size_t y, uint32_t value) const { std::memcpy(pixel(x, y), &value, 4); }
};

// The pixel routine of one filter with its inputs' values fixed, as an output image keeps it until
// a context renders it. The fast routine works on any band of rows by itself and reads only the
// inputs, so bands can run on several threads at once; the reference routine is the plain loop that
// tests hold the fast one to.
class CIKernel {
public:
    virtual ~CIKernel() = default;

    // Writes the output rows from rowBegin up to rowEnd.
    virtual void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                            size_t rowEnd) const = 0;
    virtual void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const = 0;

    virtual std::string name() const = 0;
};
