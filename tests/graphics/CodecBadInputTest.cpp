#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/TempDirectory.h"

namespace {

CGImageRef checkerboard(size_t size) {
    auto image = CGImage::create(size, size, kOpaqueBGRA);
    for (size_t y = 0; y < size; ++y) {
        for (size_t x = 0; x < size; ++x) {
            uint8_t* p = image->mutableData() + y * image->bytesPerRow() + x * 4;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(((x ^ y) & 4) ? 230 : 20 + x + y);
            p[3] = 255;
        }
    }
    return image;
}

std::vector<uint8_t> validPng() {
    return UIImagePNGRepresentation(UIImage::imageWithCGImage(checkerboard(64))).value().vector();
}

std::vector<uint8_t> validJpeg() {
    return UIImageJPEGRepresentation(UIImage::imageWithCGImage(checkerboard(64)), 0.9).value().vector();
}

std::vector<uint8_t> firstHalf(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// Intact image data under a CRC with one bit flipped.
std::vector<uint8_t> pngWithBadCrc() {
    std::vector<uint8_t> bytes = validPng();
    const std::string idat = "IDAT";
    const auto type = std::search(bytes.begin(), bytes.end(), idat.begin(), idat.end());
    const size_t length = size_t{type[-4]} << 24 | size_t{type[-3]} << 16 | size_t{type[-2]} << 8 | type[-1];
    type[static_cast<std::ptrdiff_t>(4 + length)] ^= 0x01;
    return bytes;
}

// A well-formed PNG whose header claims 100000 x 100000 RGBA pixels, forty gigabytes decoded.
std::vector<uint8_t> pngClaimingHugeSize() {
    return {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n',                          // signature
            0,    0,    0,    13,   'I',  'H',  'D',  'R',                           // IHDR
            0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0, 8, 6, 0, 0, 0,           // 100000 x 100000
            0xA8, 0x52, 0x0B, 0xC8,                                                  // CRC
            0,    0,    0,    11,   'I',  'D',  'A',  'T',                           // IDAT
            0x78, 0x9C, 0x63, 0x60, 0xC0, 0x04, 0x00, 0x00, 0x14, 0x00, 0x01,        // deflated zeros
            0x7D, 0xFE, 0x1E, 0xEE,                                                  // CRC
            0,    0,    0,    0,    'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
}

std::vector<uint8_t> progressiveJpeg() {
    const CGImageRef image = checkerboard(64);
    tjhandle encoder = tjInitCompress();
    unsigned char* file = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, image->data(), 64, static_cast<int>(image->bytesPerRow()), 64, TJPF_BGRX, &file, &size,
                TJSAMP_420, 80, TJFLAG_PROGRESSIVE);
    std::vector<uint8_t> bytes(file, file + size);
    tjFree(file);
    tjDestroy(encoder);
    return bytes;
}

// A real JPEG with the sizes in its frame header replaced.
std::vector<uint8_t> claimingSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<uint8_t>(height >> 8), bytes[i + 6] = static_cast<uint8_t>(height);
            bytes[i + 7] = static_cast<uint8_t>(width >> 8), bytes[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return bytes;
}

// A real JPEG whose frame is marked hierarchical, a JPEG process that libjpeg does not implement.
std::vector<uint8_t> hierarchicalJpeg() {
    std::vector<uint8_t> bytes = validJpeg();
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 1] = 0xC5;
            break;
        }
    }
    return bytes;
}

struct BadInput {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
    size_t maxPixelSize = 0;
};

TEST(CodecBadInputTest, EachFailsWithOneReadableLogLine) {
    const std::string text = "hello, this is not a picture";
    const BadInput inputs[] = {
        {"empty data", {}, "the data is empty"},
        {"text", {text.begin(), text.end()}, "neither a PNG nor a JPEG"},
        {"PNG with a bad CRC", pngWithBadCrc(), "PNG is damaged (IDAT: CRC error)"},
        {"truncated PNG", firstHalf(validPng()), "PNG is damaged (the data ends early)"},
        {"PNG signature only", firstHalf(firstHalf(firstHalf(validPng()))), "PNG is damaged"},
        {"PNG claiming 100000 x 100000", pngClaimingHugeSize(), "100000 x 100000 pixels, more than the 100-megapixel"},
        {"truncated JPEG", firstHalf(validJpeg()), "JPEG ends early"},
        {"JPEG start marker only", {0xFF, 0xD8, 0xFF}, "JPEG ends early"},
        {"JPEG claiming 65500 x 65500", claimingSize(validJpeg(), 65500, 65500),
         "65500 x 65500 pixels, more than the 100-megapixel"},
        {"JPEG claiming 20000 x 20000, decoded at 2500 x 2500", claimingSize(validJpeg(), 20000, 20000),
         "JPEG ends early", 1000},
        {"progressive JPEG claiming 20000 x 20000, decoded at 2500 x 2500", claimingSize(progressiveJpeg(), 20000, 20000),
         "progressive or multi-scan image of 20000 x 20000 pixels", 1000},
        {"hierarchical JPEG", hierarchicalJpeg(), "JPEG is unsupported (Unsupported JPEG process"},
    };
    for (const BadInput& input : inputs) {
        SCOPED_TRACE(input.name);
        NSLogCapture log;
        const DecodeResult decoded = decodeImage(input.bytes.data(), input.bytes.size(), input.maxPixelSize);
        EXPECT_FALSE(decoded);
        EXPECT_NE(decoded.error.find(input.reason), std::string::npos) << decoded.error;
        EXPECT_TRUE(log.lines().empty());

        EXPECT_EQ(UIImageWithData(NSData(input.bytes), 1, input.maxPixelSize), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "Could not decode image: " + decoded.error);
    }
}

// Wherever a file is cut, the decode fails instead of handing back a picture with a part missing.
TEST(CodecBadInputTest, EveryTruncationFails) {
    for (const auto& [format, file] : {std::pair{"PNG", validPng()}, std::pair{"JPEG", validJpeg()},
                                       std::pair{"progressive JPEG", progressiveJpeg()}}) {
        for (size_t length = 0; length < file.size(); ++length) {
            const DecodeResult decoded = decodeImage(file.data(), length);
            EXPECT_FALSE(decoded) << format << " cut to " << length << " of " << file.size() << " bytes";
        }
    }
}

TEST(CodecBadInputTest, UnreadableFilesFailWithOneLogLineNamingThem) {
    TempDirectory directory;
    const std::string empty = directory.path() / "empty.jpg";
    std::ofstream{empty};
    const std::string truncated = directory.path() / "truncated.png";
    const std::vector<uint8_t> half = firstHalf(validPng());
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(half.data()),
                                                     static_cast<std::streamsize>(half.size()));
    const std::string missing = directory.path() / "missing.png";

    for (const auto& [path, reason] : {std::pair{empty, "the data is empty"},
                                       std::pair{truncated, "the data ends early"},
                                       std::pair{missing, "No such file or directory"},
                                       std::pair{directory.path().string(), "not a regular file"}}) {
        SCOPED_TRACE(path);
        NSLogCapture log;
        EXPECT_EQ(UIImageWithContentsOfFile(path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(reason), std::string::npos) << log.lines()[0];
    }
}

TEST(CodecBadInputTest, GoodFileLoadsFromDisk) {
    TempDirectory directory;
    const std::string path = directory.path() / "picture.jpg";
    const std::vector<uint8_t> file = validJpeg();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    NSLogCapture log;
    const auto image = UIImageWithContentsOfFile(path, 1, 32);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->CGImage()->width(), 32u);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
