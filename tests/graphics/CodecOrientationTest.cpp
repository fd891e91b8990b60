#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/ImageCodec.h"

namespace {

constexpr size_t kWidth = 32;
constexpr size_t kHeight = 48;

// Two by three blocks of 16 x 16 in six different colours: no turn or mirror of it looks like
// another, and the flat blocks keep JPEG's error small.
CGImageRef uprightPicture() {
    static const uint8_t colours[6][3] = {{0, 0, 230}, {0, 200, 0}, {220, 0, 0},
                                          {0, 220, 220}, {230, 230, 230}, {20, 20, 20}};
    auto image = CGImage::create(kWidth, kHeight, kOpaqueBGRA);
    for (size_t y = 0; y < kHeight; ++y) {
        for (size_t x = 0; x < kWidth; ++x) {
            const uint8_t* colour = colours[(y / 16) * 2 + x / 16];
            uint8_t* p = image->mutableData() + y * image->bytesPerRow() + x * 4;
            p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
        }
    }
    return image;
}

// The pixels a camera stores for the upright picture under each EXIF orientation: orientation 6,
// for instance, stores the picture turned a quarter counter-clockwise and asks the viewer to turn
// it clockwise.
CGImageRef storedPixels(const CGImage& upright, int exif) {
    const size_t w = upright.width();
    const size_t h = upright.height();
    const bool quarterTurn = exif >= 5;
    auto stored = CGImage::create(quarterTurn ? h : w, quarterTurn ? w : h, upright.bitmapInfo());
    for (size_t y = 0; y < stored->height(); ++y) {
        for (size_t x = 0; x < stored->width(); ++x) {
            size_t ux = x;
            size_t uy = y;
            switch (exif) {
            case 2: ux = w - 1 - x; break;
            case 3: ux = w - 1 - x, uy = h - 1 - y; break;
            case 4: uy = h - 1 - y; break;
            case 5: ux = y, uy = x; break;
            case 6: ux = w - 1 - y, uy = x; break;
            case 7: ux = w - 1 - y, uy = h - 1 - x; break;
            case 8: ux = y, uy = h - 1 - x; break;
            default: break;
            }
            std::copy_n(upright.pixel(ux, uy), 4, stored->mutableData() + y * stored->bytesPerRow() + x * 4);
        }
    }
    return stored;
}

// An APP1 segment holding a TIFF block with one IFD entry: Orientation (0x0112), a SHORT.
std::vector<uint8_t> exifSegment(uint16_t orientation, bool bigEndian) {
    std::vector<uint8_t> tiff;
    auto put16 = [&](uint16_t v) {
        const uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
        tiff.insert(tiff.end(), bigEndian ? std::initializer_list<uint8_t>{hi, lo} : std::initializer_list<uint8_t>{lo, hi});
    };
    auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(bigEndian ? v >> 16 : v));
        put16(static_cast<uint16_t>(bigEndian ? v : v >> 16));
    };
    tiff.insert(tiff.end(), bigEndian ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
    put16(42), put32(8);
    put16(1);
    put16(0x0112), put16(3), put32(1), put16(orientation), put16(0);
    put32(0);

    std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    const size_t length = segment.size() - 2;
    segment[2] = static_cast<uint8_t>(length >> 8), segment[3] = static_cast<uint8_t>(length);
    return segment;
}

std::vector<uint8_t> jpegWithOrientation(const CGImageRef& stored, int exif, bool bigEndian, CGFloat quality) {
    const auto file = UIImageJPEGRepresentation(UIImage::imageWithCGImage(stored), quality);
    std::vector<uint8_t> bytes = file.value().vector();
    const std::vector<uint8_t> segment = exifSegment(static_cast<uint16_t>(exif), bigEndian);
    bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    return bytes;
}

int largestDifference(const CGImage& a, const CGImage& b) {
    int worst = 0;
    for (size_t y = 0; y < a.height(); ++y) {
        for (size_t x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]));
        }
    }
    return worst;
}

TEST(CodecOrientationTest, EveryExifOrientationDecodesUpright) {
    const CGImageRef upright = uprightPicture();
    for (int exif = 1; exif <= 8; ++exif) {
        for (bool bigEndian : {true, false}) {
            SCOPED_TRACE(testing::Message() << "orientation " << exif << (bigEndian ? ", big-endian" : ", little-endian"));
            const std::vector<uint8_t> file = jpegWithOrientation(storedPixels(*upright, exif), exif, bigEndian, 1);
            const DecodeResult decoded = decodeImage(file.data(), file.size());
            ASSERT_TRUE(decoded) << decoded.error;
            ASSERT_EQ(decoded.image->width(), kWidth);
            ASSERT_EQ(decoded.image->height(), kHeight);
            EXPECT_LE(largestDifference(*decoded.image, *upright), 8);
        }
    }
}

TEST(CodecOrientationTest, ScaledDecodeIsTurnedUprightToo) {
    auto large = CGImage::create(800, 600, kOpaqueBGRA);
    const std::vector<uint8_t> file = jpegWithOrientation(large, 6, true, 0.5);
    const DecodeResult decoded = decodeImage(file.data(), file.size(), 200);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.image->width(), 150u);
    EXPECT_EQ(decoded.image->height(), 200u);
}

TEST(CodecOrientationTest, EncodingWritesTheImageUpright) {
    const struct {
        int exif;
        UIImageOrientation orientation;
    } cases[] = {{1, UIImageOrientation::up},           {2, UIImageOrientation::upMirrored},
                 {3, UIImageOrientation::down},         {4, UIImageOrientation::downMirrored},
                 {5, UIImageOrientation::leftMirrored}, {6, UIImageOrientation::right},
                 {7, UIImageOrientation::rightMirrored}, {8, UIImageOrientation::left}};
    const CGImageRef upright = uprightPicture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exif);
        const auto image = UIImage::imageWithCGImage(storedPixels(*upright, c.exif), 1, c.orientation);
        const auto png = UIImagePNGRepresentation(image);
        ASSERT_TRUE(png.has_value());
        const DecodeResult fromPng = decodeImage(png->bytes(), png->length());
        ASSERT_TRUE(fromPng) << fromPng.error;
        ASSERT_EQ(fromPng.image->width(), kWidth);
        EXPECT_EQ(largestDifference(*fromPng.image, *upright), 0);

        const auto jpeg = UIImageJPEGRepresentation(image, 1);
        ASSERT_TRUE(jpeg.has_value());
        const DecodeResult fromJpeg = decodeImage(jpeg->bytes(), jpeg->length());
        ASSERT_TRUE(fromJpeg) << fromJpeg.error;
        ASSERT_EQ(fromJpeg.image->width(), kWidth);
        EXPECT_LE(largestDifference(*fromJpeg.image, *upright), 8);
    }
}

}  // namespace

namespace {

// A picture decoded only for showing aspect-fit in a box of pixels takes the smallest of the
// decoder's factors that still covers, on both axes and upright, what the box shows of it; its
// size stays the one the longer-side rule gives, which is what callers lay it out by.
TEST(CodecOrientationTest, FittingDecodesAsSmallAsTheBoxShowsAndKeepsTheLaidOutSize) {
    struct Case {
        size_t storedWidth, storedHeight;
        int exif;
        size_t fitWidth, fitHeight, longerSide;
        size_t bitmapWidth, bitmapHeight;
        CGFloat width, height;
    };
    for (const Case& c : {
             Case{800, 600, 1, 300, 650, 650, 300, 225, 700, 525},   // 3/8 covers 300 x 225
             Case{800, 600, 1, 400, 650, 650, 400, 300, 700, 525},   // exactly 4/8, not 5/8
             Case{801, 601, 1, 300, 650, 650, 301, 226, 701, 526},   // sizes round up
             Case{800, 600, 6, 300, 650, 650, 300, 400, 525, 700},   // upright 600 x 800
             Case{800, 600, 8, 650, 300, 650, 225, 300, 525, 700},   // upright 600 x 800 in a wide box
             Case{800, 600, 3, 300, 650, 650, 300, 225, 700, 525},   // a half turn changes no sides
             Case{200, 100, 1, 300, 650, 650, 200, 100, 200, 100},   // smaller than the box: whole
             Case{800, 600, 1, 2000, 2000, 650, 700, 525, 700, 525}, // never over the longer-side rule
             Case{800, 600, 1, 0, 0, 650, 700, 525, 700, 525},       // no box: the longer-side rule
         }) {
        SCOPED_TRACE(testing::Message() << c.storedWidth << " x " << c.storedHeight << " exif " << c.exif << " in "
                                        << c.fitWidth << " x " << c.fitHeight);
        const std::vector<uint8_t> file =
            jpegWithOrientation(CGImage::create(c.storedWidth, c.storedHeight, kOpaqueBGRA), c.exif, false, 0.5);
        DecodeScaling scaling;
        scaling.longerSide = c.longerSide;
        scaling.fitWidth = c.fitWidth;
        scaling.fitHeight = c.fitHeight;
        const DecodeResult decoded = decodeImage(file.data(), file.size(), scaling);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->width(), c.bitmapWidth);
        EXPECT_EQ(decoded.image->height(), c.bitmapHeight);
        EXPECT_EQ(decoded.size.width, c.width);
        EXPECT_EQ(decoded.size.height, c.height);
    }
}

}  // namespace
