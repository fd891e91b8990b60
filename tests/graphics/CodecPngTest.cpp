#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"

namespace {

struct Rgba {
    unsigned r, g, b, a;
};

std::vector<uint8_t> bitmapBytes(const CGImage& image) {
    std::vector<uint8_t> bytes;
    for (size_t y = 0; y < image.height(); ++y) {
        bytes.insert(bytes.end(), image.pixel(0, y), image.pixel(0, y) + image.width() * 4);
    }
    return bytes;
}

// The premultiplied BGRA pixel a straight RGBA pixel decodes to: each colour times alpha / 255,
// rounded to the nearest integer.
std::vector<uint8_t> premultipliedBGRA(const std::vector<Rgba>& pixels) {
    std::vector<uint8_t> bytes;
    for (const Rgba& p : pixels) {
        for (unsigned c : {p.b, p.g, p.r}) bytes.push_back(static_cast<uint8_t>((c * p.a + 127) / 255));
        bytes.push_back(static_cast<uint8_t>(p.a));
    }
    return bytes;
}

// A PNG written directly with libpng, so the decoder meets colour types and bit depths that the
// program's own encoder never produces.
struct PngFile {
    int width;
    int height;
    int colorType;
    int bitDepth;
    bool interlaced;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette = {};
    std::vector<uint8_t> paletteAlpha = {};
    bool hasColorKey = false;
    png_color_16 colorKey = {};
};

void appendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> writePng(PngFile& file) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(file.width), static_cast<png_uint_32>(file.height),
                 file.bitDepth, file.colorType, file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!file.palette.empty()) png_set_PLTE(png, info, file.palette.data(), static_cast<int>(file.palette.size()));
    if (!file.paletteAlpha.empty()) {
        png_set_tRNS(png, info, file.paletteAlpha.data(), static_cast<int>(file.paletteAlpha.size()), nullptr);
    }
    if (file.hasColorKey) png_set_tRNS(png, info, nullptr, 0, &file.colorKey);
    std::vector<png_bytep> rows;
    for (auto& row : file.rows) rows.push_back(row.data());
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::shared_ptr<CGImage> makeBitmap(size_t width, size_t height, uint32_t info,
                                    void (*fill)(size_t x, size_t y, uint8_t* bgra)) {
    auto image = CGImage::create(width, height, info);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) fill(x, y, image->mutableData() + y * image->bytesPerRow() + x * 4);
    }
    return image;
}

CGImageRef roundTrip(const CGImageRef& bitmap) {
    const auto file = UIImagePNGRepresentation(UIImage::imageWithCGImage(bitmap));
    EXPECT_TRUE(file.has_value());
    if (!file) return nullptr;
    DecodeResult decoded = decodeImage(file->bytes(), file->length());
    EXPECT_EQ(decoded.error, "");
    return decoded.image;
}

TEST(CodecPngTest, OpaqueBitmapRoundTripsBitExactAsRGB) {
    const CGImageRef original = makeBitmap(37, 23, kOpaqueBGRA, [](size_t x, size_t y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(y * 11), p[2] = static_cast<uint8_t>(x * y);
        p[3] = 255;
    });
    const auto file = UIImagePNGRepresentation(UIImage::imageWithCGImage(original));
    ASSERT_TRUE(file.has_value());
    const uint8_t colorTypeInHeader = file->bytes()[25];
    EXPECT_EQ(colorTypeInHeader, PNG_COLOR_TYPE_RGB);

    const CGImageRef decoded = roundTrip(original);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitmapInfo(), kOpaqueBGRA);
    EXPECT_EQ(bitmapBytes(*decoded), bitmapBytes(*original));
}

// Every alpha from 0 to 255 against colours from 0 up to that alpha: un-premultiplying and
// premultiplying again both round to nearest, which brings every valid premultiplied value back
// exactly, including the partly transparent ones.
TEST(CodecPngTest, PremultipliedBitmapRoundTripsBitExactForEveryAlpha) {
    const CGImageRef original = makeBitmap(256, 64, kPremultipliedBGRA, [](size_t x, size_t y, uint8_t* p) {
        const size_t alpha = x;
        p[0] = static_cast<uint8_t>(alpha * y / 63);
        p[1] = static_cast<uint8_t>(alpha * (63 - y) / 63);
        p[2] = static_cast<uint8_t>(alpha * ((y * 5) % 64) / 63);
        p[3] = static_cast<uint8_t>(alpha);
    });
    const CGImageRef decoded = roundTrip(original);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitmapInfo(), kPremultipliedBGRA);
    EXPECT_EQ(bitmapBytes(*decoded), bitmapBytes(*original));
}

struct ColorTypeCase {
    const char* name;
    PngFile file;
    std::vector<Rgba> expected;
    bool expectAlpha;
};

std::vector<ColorTypeCase> colorTypeCases() {
    std::vector<ColorTypeCase> cases;
    cases.push_back({"grey, 1 bit", {8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0b10110010}}},
                     {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                      {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},
                     false});
    cases.push_back({"grey, 4 bits", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {{0x3C}}},
                     {{51, 51, 51, 255}, {204, 204, 204, 255}},
                     false});
    cases.push_back({"grey and alpha, 8 bits", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{200, 128, 10, 0}}},
                     {{200, 200, 200, 128}, {10, 10, 10, 0}},
                     true});
    PngFile palette{4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {{0b00011001}}};
    palette.palette = {{255, 0, 0}, {0, 100, 200}, {9, 8, 7}};
    palette.paletteAlpha = {255, 128};
    cases.push_back({"palette, 2 bits, with tRNS", palette,
                     {{255, 0, 0, 255}, {0, 100, 200, 128}, {9, 8, 7, 255}, {0, 100, 200, 128}},
                     true});
    auto wide = [](unsigned value) { return std::vector<uint8_t>{static_cast<uint8_t>(value), static_cast<uint8_t>(value)}; };
    std::vector<uint8_t> rgb16;
    for (unsigned v : {10u, 20u, 30u, 255u, 0u, 128u}) {
        const auto sample = wide(v);
        rgb16.insert(rgb16.end(), sample.begin(), sample.end());
    }
    cases.push_back({"RGB, 16 bits", {2, 1, PNG_COLOR_TYPE_RGB, 16, false, {rgb16}},
                     {{10, 20, 30, 255}, {255, 0, 128, 255}},
                     false});
    cases.push_back({"RGBA, 16 bits", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {{100, 100, 50, 50, 250, 250, 128, 128}}},
                     {{100, 50, 250, 128}},
                     true});
    PngFile keyed{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 4, 5, 6}}};
    keyed.hasColorKey = true;
    keyed.colorKey.red = 1, keyed.colorKey.green = 2, keyed.colorKey.blue = 3;
    cases.push_back({"RGB with a tRNS colour key", keyed, {{1, 2, 3, 0}, {4, 5, 6, 255}}, true});

    PngFile interlaced{9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {}};
    std::vector<Rgba> interlacedPixels;
    for (unsigned y = 0; y < 7; ++y) {
        interlaced.rows.emplace_back();
        for (unsigned x = 0; x < 9; ++x) {
            const Rgba p{x * 28, y * 36, (x * y * 5) % 256, 255 - (x + 9 * y) * 3};
            interlaced.rows.back().insert(interlaced.rows.back().end(), {static_cast<uint8_t>(p.r),
                                          static_cast<uint8_t>(p.g), static_cast<uint8_t>(p.b),
                                          static_cast<uint8_t>(p.a)});
            interlacedPixels.push_back(p);
        }
    }
    cases.push_back({"RGBA, Adam7 interlaced", interlaced, interlacedPixels, true});
    return cases;
}

TEST(CodecPngTest, DecodesEveryColourTypeToPremultipliedBGRA) {
    for (ColorTypeCase& testCase : colorTypeCases()) {
        SCOPED_TRACE(testCase.name);
        const std::vector<uint8_t> file = writePng(testCase.file);
        const DecodeResult decoded = decodeImage(file.data(), file.size());
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->width(), static_cast<size_t>(testCase.file.width));
        EXPECT_EQ(decoded.image->height(), static_cast<size_t>(testCase.file.height));
        EXPECT_EQ(decoded.image->bitmapInfo(), testCase.expectAlpha ? kPremultipliedBGRA : kOpaqueBGRA);
        EXPECT_EQ(bitmapBytes(*decoded.image), premultipliedBGRA(testCase.expected));
    }
}

TEST(CodecPngTest, ImageWithoutBitmapHasNoRepresentationAndLogsNothing) {
    NSLogCapture log;
    EXPECT_FALSE(UIImagePNGRepresentation(std::make_shared<UIImage>()).has_value());
    EXPECT_FALSE(UIImagePNGRepresentation(nullptr).has_value());
    EXPECT_FALSE(UIImageJPEGRepresentation(std::make_shared<UIImage>(), 0.8).has_value());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
