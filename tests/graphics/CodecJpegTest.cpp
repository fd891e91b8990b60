#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"

namespace {

// Soft gradients with a little structure, the kind of content JPEG keeps close to the original.
CGImageRef gradient(size_t width, size_t height) {
    auto image = CGImage::create(width, height, kOpaqueBGRA);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = image->mutableData() + y * image->bytesPerRow() + x * 4;
            p[0] = static_cast<uint8_t>(255 * x / width);
            p[1] = static_cast<uint8_t>(255 * y / height);
            p[2] = static_cast<uint8_t>(128 + 100 * ((x / 16 + y / 16) % 2));
            p[3] = 255;
        }
    }
    return image;
}

// Pseudo-random detail, which is what a lower quality throws away.
CGImageRef noise(size_t width, size_t height) {
    auto image = CGImage::create(width, height, kOpaqueBGRA);
    uint32_t state = 12345;
    for (size_t i = 0; i < width * height; ++i) {
        for (int c = 0; c < 3; ++c) {
            state = state * 1103515245u + 12345u;
            image->mutableData()[i * 4 + c] = static_cast<uint8_t>(state >> 24);
        }
        image->mutableData()[i * 4 + 3] = 255;
    }
    return image;
}

NSData jpeg(const CGImageRef& bitmap, CGFloat quality) {
    const auto file = UIImageJPEGRepresentation(UIImage::imageWithCGImage(bitmap), quality);
    EXPECT_TRUE(file.has_value());
    return file.value_or(NSData());
}

TEST(CodecJpegTest, RoundTripStaysCloseToTheOriginal) {
    const CGImageRef original = gradient(64, 48);
    const NSData file = jpeg(original, 0.9);
    const DecodeResult decoded = decodeImage(file.bytes(), file.length());
    ASSERT_TRUE(decoded) << decoded.error;
    ASSERT_EQ(decoded.image->width(), 64u);
    ASSERT_EQ(decoded.image->height(), 48u);
    EXPECT_EQ(decoded.image->bitmapInfo(), kOpaqueBGRA);

    int worst = 0;
    for (size_t y = 0; y < 48; ++y) {
        for (size_t x = 0; x < 64; ++x) {
            EXPECT_EQ(decoded.image->pixel(x, y)[3], 255);
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(decoded.image->pixel(x, y)[c] - original->pixel(x, y)[c]));
            }
        }
    }
    EXPECT_LE(worst, 12);
}

TEST(CodecJpegTest, LowerQualityGivesSmallerFilesAndQualityIsClamped) {
    const CGImageRef original = noise(96, 96);
    const size_t low = jpeg(original, 0.1).length();
    const size_t middle = jpeg(original, 0.5).length();
    const size_t high = jpeg(original, 0.95).length();
    EXPECT_LT(low, middle);
    EXPECT_LT(middle, high);

    EXPECT_EQ(jpeg(original, -3), jpeg(original, 0));
    EXPECT_EQ(jpeg(original, 7), jpeg(original, 1));
}

// An 800 x 600 picture; the decoder's factors are n/8, so the result is the smallest of 100, 200,
// ... 800 pixels wide that still reaches the requested size.
TEST(CodecJpegTest, MaxPixelSizeDecodesAtTheSmallestCoveringScale) {
    const NSData file = jpeg(gradient(800, 600), 0.8);
    struct Case {
        size_t maxPixelSize;
        size_t width;
        size_t height;
    };
    for (const Case& c : {Case{0, 800, 600}, Case{1000, 800, 600}, Case{800, 800, 600}, Case{799, 800, 600},
                          Case{250, 300, 225}, Case{200, 200, 150}, Case{150, 200, 150}, Case{50, 100, 75}}) {
        SCOPED_TRACE(c.maxPixelSize);
        const DecodeResult decoded = decodeImage(file.bytes(), file.length(), c.maxPixelSize);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->width(), c.width);
        EXPECT_EQ(decoded.image->height(), c.height);
    }
}

TEST(CodecJpegTest, UIImageWithDataCarriesScaleAndLogsNothing) {
    NSLogCapture log;
    const auto image = UIImageWithData(jpeg(gradient(40, 20), 0.8), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size().width, 20);
    EXPECT_EQ(image->size().height, 10);
    EXPECT_EQ(image->imageOrientation(), UIImageOrientation::up);
    EXPECT_TRUE(log.lines().empty());
}

// Stray bytes between segments draw a warning from libjpeg, but the picture itself is whole.
TEST(CodecJpegTest, StrayBytesBetweenSegmentsStillDecode) {
    std::vector<uint8_t> bytes = jpeg(gradient(32, 32), 0.8).vector();
    const size_t afterApp0 = 4 + (size_t{bytes[4]} << 8 | bytes[5]);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(afterApp0), {0x00, 0x00, 0x00});
    const DecodeResult decoded = decodeImage(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.image->width(), 32u);
}

}  // namespace
