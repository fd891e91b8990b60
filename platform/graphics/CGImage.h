#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// An immutable bitmap. Pixels are 8-bit premultiplied blue, green, red, alpha in memory (cairo's
// ARGB32 on a little-endian machine), rows of bytesPerRow bytes. A bitmap "without alpha" keeps the
// same layout with every alpha byte at 255; its bitmap info says so, which is what decides whether
// a context drawn from it is opaque.

enum CGImageAlphaInfo : uint32_t {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
    kCGImageAlphaOnly = 7,
};

inline constexpr uint32_t kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr uint32_t kCGBitmapByteOrder32Little = 2u << 12;

// The bitmap info of every bitmap this program makes: little-endian 32-bit words with alpha first,
// which puts blue, green, red, alpha in memory.
inline constexpr uint32_t kPremultipliedBGRA = kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst;
inline constexpr uint32_t kOpaqueBGRA = kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst;

class CGImage {
public:
    using ReleaseCallback = void (*)(void* info, void* pixels);

    // A new zero-filled bitmap, or nullptr when the size is empty or the memory cannot be had.
    static std::shared_ptr<CGImage> create(size_t width, size_t height, uint32_t bitmapInfo = kPremultipliedBGRA);

    // A new bitmap whose pixels hold whatever its memory held before, for code that writes every
    // pixel before handing it out (a decoder, a rotation); nullptr as for create.
    static std::shared_ptr<CGImage> createForOverwrite(size_t width, size_t height,
                                                       uint32_t bitmapInfo = kPremultipliedBGRA);

    // A bitmap that adopts pixels allocated elsewhere; release(info, pixels) runs when the bitmap
    // goes away. bytesPerRow must be a multiple of 4 and at least 4 x width.
    static std::shared_ptr<CGImage> adopt(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow,
                                          uint32_t bitmapInfo, ReleaseCallback release, void* info);

    // A copy of the given pixels (rows of bytesPerRow bytes), tightly packed.
    static std::shared_ptr<CGImage> copyOf(const uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow,
                                           uint32_t bitmapInfo);

    ~CGImage();
    CGImage(const CGImage&) = delete;
    CGImage& operator=(const CGImage&) = delete;

    size_t width() const { return width_; }
    size_t height() const { return height_; }
    size_t bytesPerRow() const { return bytesPerRow_; }
    uint32_t bitmapInfo() const { return bitmapInfo_; }
    CGImageAlphaInfo alphaInfo() const { return static_cast<CGImageAlphaInfo>(bitmapInfo_ & kCGBitmapAlphaInfoMask); }
    bool hasAlpha() const;
    const uint8_t* data() const { return pixels_; }

    // Only the code that makes a bitmap writes into it, before handing it out.
    uint8_t* mutableData() { return pixels_; }

    const uint8_t* pixel(size_t x, size_t y) const { return pixels_ + y * bytesPerRow_ + x * 4; }
    std::string description() const;

private:
    CGImage(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow, uint32_t bitmapInfo,
            ReleaseCallback release, void* info);

    uint8_t* pixels_;
    size_t width_;
    size_t height_;
    size_t bytesPerRow_;
    uint32_t bitmapInfo_;
    ReleaseCallback release_;
    void* info_;
};

using CGImageRef = std::shared_ptr<const CGImage>;

inline size_t CGImageGetWidth(const CGImageRef& image) { return image ? image->width() : 0; }
inline size_t CGImageGetHeight(const CGImageRef& image) { return image ? image->height() : 0; }
inline uint32_t CGImageGetBitmapInfo(const CGImageRef& image) { return image ? image->bitmapInfo() : 0; }
inline CGImageAlphaInfo CGImageGetAlphaInfo(const CGImageRef& image) {
    return image ? image->alphaInfo() : kCGImageAlphaNone;
}
