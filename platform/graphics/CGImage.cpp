#include "platform/graphics/CGImage.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/graphics/PixelBufferPool.h"

namespace {

// The pixels of a new bitmap of the given size, from the pool, or nullptr.
uint8_t* pooledPixels(size_t width, size_t height, bool zeroed) {
    if (width == 0 || height == 0) return nullptr;
    if (width > std::numeric_limits<int32_t>::max() / 4 || height > std::numeric_limits<size_t>::max() / (width * 4)) {
        return nullptr;
    }
    PixelBufferPool& pool = PixelBufferPool::shared();
    return static_cast<uint8_t*>(zeroed ? pool.acquireZeroed(width * 4 * height) : pool.acquire(width * 4 * height));
}

}  // namespace

CGImage::CGImage(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow, uint32_t bitmapInfo,
                 ReleaseCallback release, void* info)
    : pixels_(pixels), width_(width), height_(height), bytesPerRow_(bytesPerRow), bitmapInfo_(bitmapInfo),
      release_(release), info_(info) {}

CGImage::~CGImage() {
    if (release_) release_(info_, pixels_);
}

std::shared_ptr<CGImage> CGImage::create(size_t width, size_t height, uint32_t bitmapInfo) {
    uint8_t* pixels = pooledPixels(width, height, true);
    if (!pixels) return nullptr;
    return std::shared_ptr<CGImage>(
        new CGImage(pixels, width, height, width * 4, bitmapInfo, PixelBufferPool::releaseToSharedPool, nullptr));
}

std::shared_ptr<CGImage> CGImage::createForOverwrite(size_t width, size_t height, uint32_t bitmapInfo) {
    uint8_t* pixels = pooledPixels(width, height, false);
    if (!pixels) return nullptr;
    return std::shared_ptr<CGImage>(
        new CGImage(pixels, width, height, width * 4, bitmapInfo, PixelBufferPool::releaseToSharedPool, nullptr));
}

std::shared_ptr<CGImage> CGImage::adopt(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow,
                                        uint32_t bitmapInfo, ReleaseCallback release, void* info) {
    if (!pixels || width == 0 || height == 0 || bytesPerRow % 4 != 0 || bytesPerRow < width * 4) return nullptr;
    return std::shared_ptr<CGImage>(new CGImage(pixels, width, height, bytesPerRow, bitmapInfo, release, info));
}

std::shared_ptr<CGImage> CGImage::copyOf(const uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow,
                                         uint32_t bitmapInfo) {
    auto image = createForOverwrite(width, height, bitmapInfo);
    if (!image) return nullptr;
    if (bytesPerRow == width * 4) {
        std::memcpy(image->pixels_, pixels, width * 4 * height);
        return image;
    }
    for (size_t row = 0; row < height; ++row) {
        std::memcpy(image->pixels_ + row * image->bytesPerRow_, pixels + row * bytesPerRow, width * 4);
    }
    return image;
}

bool CGImage::hasAlpha() const {
    const auto info = alphaInfo();
    return info != kCGImageAlphaNone && info != kCGImageAlphaNoneSkipLast && info != kCGImageAlphaNoneSkipFirst;
}

std::string CGImage::description() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<CGImage %p> (%zu x %zu)", static_cast<const void*>(this), width_, height_);
    return buffer;
}
