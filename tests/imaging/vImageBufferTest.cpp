#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/imaging/vImage.h"

namespace {

vImage_CGImageFormat premultipliedBGRA() { return {8, 32, nullptr, kPremultipliedBGRA, 0, nullptr, 0}; }

// A 3 x 2 bitmap whose bytes all differ.
CGImageRef numberedImage() {
    auto image = CGImage::create(3, 2);
    for (size_t i = 0; i < 24; ++i) image->mutableData()[i] = static_cast<uint8_t>(i + 1);
    return image;
}

struct Release {
    int calls = 0;
    void* pixels = nullptr;

    static void record(void* userData, void* pixels) {
        auto* release = static_cast<Release*>(userData);
        ++release->calls;
        release->pixels = pixels;
        std::free(pixels);
    }
};

}  // namespace

TEST(vImageBuffer, InitPadsRowsToWholeCacheLines) {
    for (const vImagePixelCount width : {1ul, 16ul, 17ul, 1125ul}) {
        vImage_Buffer buffer{};
        ASSERT_EQ(kvImageNoError, vImageBuffer_Init(&buffer, 3, width, 32, kvImageNoFlags));
        EXPECT_EQ(3u, buffer.height);
        EXPECT_EQ(width, buffer.width);
        EXPECT_EQ(0u, buffer.rowBytes % 64);
        EXPECT_GE(buffer.rowBytes, width * 4);
        EXPECT_LT(buffer.rowBytes, width * 4 + 64);
        ASSERT_NE(nullptr, buffer.data);
        std::memset(buffer.data, 0xAB, buffer.rowBytes * buffer.height);
        std::free(buffer.data);
    }
}

TEST(vImageBuffer, InitWithoutAllocatingOnlyFillsInTheShape) {
    int caller;
    vImage_Buffer buffer{&caller, 0, 0, 0};
    ASSERT_EQ(kvImageNoError, vImageBuffer_Init(&buffer, 2, 17, 32, kvImageNoAllocate));
    EXPECT_EQ(&caller, buffer.data);
    EXPECT_EQ(2u, buffer.height);
    EXPECT_EQ(17u, buffer.width);
    EXPECT_EQ(128u, buffer.rowBytes);

    EXPECT_EQ(kvImageInvalidParameter, vImageBuffer_Init(&buffer, 0, 17, 32, kvImageNoFlags));
    EXPECT_EQ(kvImageNullPointerArgument, vImageBuffer_Init(nullptr, 2, 17, 32, kvImageNoFlags));
}

TEST(vImageBuffer, InitWithCGImageCopiesThePixelsIntoPaddedRows) {
    const CGImageRef image = numberedImage();
    vImage_CGImageFormat format = premultipliedBGRA();
    vImage_Buffer buffer{};
    ASSERT_EQ(kvImageNoError, vImageBuffer_InitWithCGImage(&buffer, &format, nullptr, image, kvImageNoFlags));
    EXPECT_EQ(3u, buffer.width);
    EXPECT_EQ(2u, buffer.height);
    EXPECT_EQ(64u, buffer.rowBytes);
    const auto* pixels = static_cast<const uint8_t*>(buffer.data);
    EXPECT_EQ(0, std::memcmp(pixels, image->pixel(0, 0), 12));
    EXPECT_EQ(0, std::memcmp(pixels + 64, image->pixel(0, 1), 12));
    std::free(buffer.data);
}

TEST(vImageBuffer, InitWithCGImageRefusesOtherFormatsAndSaysSoWhenAsked) {
    const CGImageRef image = numberedImage();
    vImage_CGImageFormat rgba = premultipliedBGRA();
    rgba.bitmapInfo = kCGImageAlphaPremultipliedLast;
    vImage_CGImageFormat sixteenBits = premultipliedBGRA();
    sixteenBits.bitsPerComponent = 16;
    sixteenBits.bitsPerPixel = 64;
    for (vImage_CGImageFormat* format : {&rgba, &sixteenBits}) {
        vImage_Buffer buffer{};
        NSLogCapture log;
        EXPECT_EQ(kvImageInvalidParameter,
                  vImageBuffer_InitWithCGImage(&buffer, format, nullptr, image, kvImageNoFlags));
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(kvImageInvalidParameter,
                  vImageBuffer_InitWithCGImage(&buffer, format, nullptr, image, kvImagePrintDiagnosticsToConsole));
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_NE(std::string::npos, log.lines()[0].find("vImageBuffer_InitWithCGImage"));
        EXPECT_EQ(nullptr, buffer.data);
    }
}

TEST(vImageBuffer, CreateCGImageCopiesByDefault) {
    std::vector<uint8_t> pixels(2 * 12);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(3 * i);
    const vImage_Buffer buffer{pixels.data(), 2, 2, 12};
    const vImage_CGImageFormat format = premultipliedBGRA();
    vImage_Error error = 1;
    const CGImageRef image = vImageCreateCGImageFromBuffer(&buffer, &format, nullptr, nullptr, kvImageNoFlags, &error);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(kvImageNoError, error);
    EXPECT_EQ(kPremultipliedBGRA, image->bitmapInfo());
    EXPECT_NE(pixels.data(), image->data());
    EXPECT_EQ(0, std::memcmp(image->pixel(0, 1), pixels.data() + 12, 8));
    pixels[12] = 1;
    EXPECT_EQ(36, image->pixel(0, 1)[0]);
}

TEST(vImageBuffer, CreateCGImageWithoutAllocatingAdoptsThePixelsUntilTheBitmapGoesAway) {
    vImage_Buffer buffer{};
    ASSERT_EQ(kvImageNoError, vImageBuffer_Init(&buffer, 4, 5, 32, kvImageNoFlags));
    const vImage_CGImageFormat format = premultipliedBGRA();
    Release release;
    vImage_Error error = 1;
    CGImageRef image =
        vImageCreateCGImageFromBuffer(&buffer, &format, Release::record, &release, kvImageNoAllocate, &error);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(kvImageNoError, error);
    EXPECT_EQ(buffer.data, image->data());
    EXPECT_EQ(buffer.rowBytes, image->bytesPerRow());
    EXPECT_EQ(0, release.calls);

    image.reset();
    EXPECT_EQ(1, release.calls);
    EXPECT_EQ(buffer.data, release.pixels);
}

TEST(vImageBuffer, CreateCGImageRefusesWhatABitmapCannotHold) {
    std::vector<uint8_t> pixels(64);
    const vImage_Buffer oddRows{pixels.data(), 2, 2, 10};
    const vImage_Buffer noPixels{nullptr, 2, 2, 8};
    vImage_CGImageFormat rgba = premultipliedBGRA();
    rgba.bitmapInfo = kCGImageAlphaPremultipliedLast;
    const vImage_CGImageFormat bgra = premultipliedBGRA();
    Release release;
    struct Case {
        const vImage_Buffer* buffer;
        const vImage_CGImageFormat* format;
        vImage_Error expected;
    };
    const Case cases[] = {
        {&oddRows, &bgra, kvImageInvalidParameter},
        {&noPixels, &bgra, kvImageNullPointerArgument},
        {&oddRows, &rgba, kvImageInvalidParameter},
    };
    for (const Case& c : cases) {
        vImage_Error error = 1;
        EXPECT_EQ(nullptr, vImageCreateCGImageFromBuffer(c.buffer, c.format, Release::record, &release,
                                                         kvImageNoAllocate, &error));
        EXPECT_EQ(c.expected, error);
    }
    EXPECT_EQ(0, release.calls);
}
