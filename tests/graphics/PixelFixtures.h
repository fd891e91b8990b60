#pragma once

#include <cstdint>
#include <random>

#include "platform/graphics/CGImage.h"

// A bitmap of random but valid premultiplied pixels: alpha varies from transparent to opaque and
// no colour exceeds its alpha.
inline CGImageRef RandomPremultipliedImage(size_t width, size_t height, unsigned seed) {
    auto image = CGImage::create(width, height);
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* pixel = image->mutableData() + y * image->bytesPerRow() + x * 4;
            const int alpha = (x + y) % 5 == 0 ? 255 : byte(generator);
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = static_cast<uint8_t>(alpha == 0 ? 0 : byte(generator) % (alpha + 1));
            }
            pixel[3] = static_cast<uint8_t>(alpha);
        }
    }
    return image;
}

// The index of the first pixel where two bitmaps differ (0 when their sizes differ), or -1 when
// every byte matches.
inline long FirstDifferentPixel(const CGImage& a, const CGImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 0;
    for (size_t y = 0; y < a.height(); ++y) {
        for (size_t x = 0; x < a.width(); ++x) {
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2] || p[3] != q[3]) {
                return static_cast<long>(y * a.width() + x);
            }
        }
    }
    return -1;
}
