#include "platform/graphics/CGImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
void freePixels(void*, void* pixels) { std::free(pixels); }
}  // namespace

CGImage::CGImage(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow, uint32_t bitmapInfo,
                 ReleaseCallback release, void* info)
    : pixels_(pixels), width_(width), height_(height), bytesPerRow_(bytesPerRow), bitmapInfo_(bitmapInfo),
      release_(release), info_(info) {}

CGImage::~CGImage() {
    if (release_) release_(info_, pixels_);
}

std::shared_ptr<CGImage> CGImage::create(size_t width, size_t height, uint32_t bitmapInfo) {
    if (width == 0 || height == 0) return nullptr;
    if (width > std::numeric_limits<int32_t>::max() / 4 || height > std::numeric_limits<size_t>::max() / (width * 4)) {
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(std::calloc(height, width * 4));
    if (!pixels) return nullptr;
    return std::shared_ptr<CGImage>(new CGImage(pixels, width, height, width * 4, bitmapInfo, freePixels, nullptr));
}

std::shared_ptr<CGImage> CGImage::adopt(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow,
                                        uint32_t bitmapInfo, ReleaseCallback release, void* info) {
    if (!pixels || width == 0 || height == 0 || bytesPerRow % 4 != 0 || bytesPerRow < width * 4) return nullptr;
    return std::shared_ptr<CGImage>(new CGImage(pixels, width, height, bytesPerRow, bitmapInfo, release, info));
}

std::shared_ptr<CGImage> CGImage::copyOf(const uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow,
                                         uint32_t bitmapInfo) {
    auto image = create(width, height, bitmapInfo);
    if (!image) return nullptr;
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
