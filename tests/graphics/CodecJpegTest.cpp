#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <turbojpeg.h>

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

// A print-ready file: four bands of ink stored the way Photoshop and libjpeg store them, inverted
// (255 is no ink), with Adobe's segment saying so, compressed as YCCK the way TurboJPEG does.
TEST(CodecJpegTest, CmykAndYcckFilesDecodeToTheColoursOfTheirInks) {
    const struct {
        uint8_t cyan, magenta, yellow, black;
        uint8_t red, green, blue;
    } bands[] = {
        {0, 0, 0, 0, 255, 255, 255},       {255, 0, 0, 0, 0, 255, 255},   {0, 128, 0, 0, 255, 127, 255},
        {0, 0, 255, 0, 255, 255, 0},       {0, 0, 0, 255, 0, 0, 0},       {0, 0, 0, 128, 127, 127, 127},
    };
    constexpr int kBand = 16;
    constexpr int kWidth = kBand * 6;
    std::vector<uint8_t> inks(kWidth * kBand * 4);
    for (int y = 0; y < kBand; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto& band = bands[x / kBand];
            uint8_t* ink = &inks[(y * kWidth + x) * 4];
            ink[0] = 255 - band.cyan, ink[1] = 255 - band.magenta, ink[2] = 255 - band.yellow, ink[3] = 255 - band.black;
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* file = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(encoder, inks.data(), kWidth, kWidth * 4, kBand, TJPF_CMYK, &file, &size, TJSAMP_444, 100, 0), 0);
    const NSData bytes(file, size);
    tjFree(file);
    tjDestroy(encoder);

    const DecodeResult decoded = decodeImage(bytes.bytes(), bytes.length());
    ASSERT_TRUE(decoded) << decoded.error;
    for (size_t index = 0; index < std::size(bands); ++index) {
        SCOPED_TRACE(index);
        const uint8_t* pixel = decoded.image->pixel(index * kBand + kBand / 2, kBand / 2);
        EXPECT_NEAR(pixel[2], bands[index].red, 4);
        EXPECT_NEAR(pixel[1], bands[index].green, 4);
        EXPECT_NEAR(pixel[0], bands[index].blue, 4);
        EXPECT_EQ(pixel[3], 255);
    }
}
