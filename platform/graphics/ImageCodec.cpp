#include "platform/graphics/ImageCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/private/BitmapOrientation.h"
#include "platform/graphics/private/JpegCodec.h"
#include "platform/graphics/private/PngCodec.h"

namespace {

// Files are read whole before decoding; even an uncompressed PNG at the pixel limit fits well
// within this, so anything larger is not a picture this program can open.
constexpr off_t kMaxFileBytes = off_t{1} << 30;

bool isPng(const uint8_t* bytes, size_t length) {
    static constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return length >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

bool isJpeg(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

template <typename Encoder>
std::optional<NSData> encodeUpright(const std::shared_ptr<UIImage>& image, const char* format, Encoder encode) {
    if (!image || !image->CGImage()) return std::nullopt;
    const CGImageRef upright = uprightBitmap(image->CGImage(), image->imageOrientation());
    std::string error = "not enough memory to turn the image upright";
    std::optional<NSData> file;
    if (upright) file = encode(*upright, error);
    if (!file) NSLog("Could not encode %@: %@", format, error);
    return file;
}

// The whole file, or nothing with error saying why.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, std::string& error) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> contents;
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
    } else if (status.st_size > kMaxFileBytes) {
        error = NSStringWithFormat("the file is %lld bytes, more than an image may have",
                                   static_cast<long long>(status.st_size));
    } else {
        contents.emplace(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < contents->size()) {
            const ssize_t count = read(descriptor, contents->data() + done, contents->size() - done);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) {
                error = std::strerror(errno);
                contents.reset();
                break;
            }
            if (count == 0) {
                contents->resize(done);
                break;
            }
            done += static_cast<size_t>(count);
        }
    }
    close(descriptor);
    return contents;
}

}  // namespace

DecodeResult decodeImage(const uint8_t* bytes, size_t length, size_t maxPixelSize) {
    return decodeImage(bytes, length, DecodeScaling{maxPixelSize});
}

DecodeResult decodeImage(const uint8_t* bytes, size_t length, const DecodeScaling& scaling) {
    if (!bytes || length == 0) return {nullptr, "the data is empty"};
    if (isJpeg(bytes, length)) return decodeJpeg(bytes, length, scaling);
    if (!isPng(bytes, length)) return {nullptr, "the data is neither a PNG nor a JPEG image"};
    DecodeResult result = decodePng(bytes, length);
    if (result) {
        result.size =
            CGSizeMake(static_cast<CGFloat>(result.image->width()), static_cast<CGFloat>(result.image->height()));
    }
    return result;
}

std::optional<NSData> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    return encodeUpright(image, "PNG", [](const CGImage& bitmap, std::string& error) {
        return encodePng(bitmap, error);
    });
}

std::optional<NSData> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat quality) {
    return encodeUpright(image, "JPEG", [quality](const CGImage& bitmap, std::string& error) {
        return encodeJpeg(bitmap, quality, error);
    });
}

std::shared_ptr<UIImage> UIImageWithData(const NSData& data, CGFloat scale, size_t maxPixelSize) {
    DecodeResult result = decodeImage(data.bytes(), data.length(), maxPixelSize);
    if (!result) {
        NSLog("Could not decode image: %@", result.error);
        return nullptr;
    }
    return UIImage::imageWithCGImage(std::move(result.image), scale);
}

namespace {

// The file decoded, or nothing after one log line saying why.
DecodeResult decodeFile(const std::string& path, const DecodeScaling& scaling) {
    std::string error;
    const auto contents = readFile(path, error);
    if (!contents) {
        NSLog("Could not load image %@: %@", path, error);
        return {};
    }
    DecodeResult result = decodeImage(contents->data(), contents->size(), scaling);
    if (!result) NSLog("Could not load image %@: %@", path, result.error);
    return result;
}

}  // namespace

std::shared_ptr<UIImage> UIImageWithContentsOfFile(const std::string& path, CGFloat scale, size_t maxPixelSize) {
    DecodeResult result = decodeFile(path, DecodeScaling{maxPixelSize});
    return result ? UIImage::imageWithCGImage(std::move(result.image), scale) : nullptr;
}

std::shared_ptr<UIImage> UIImageWithContentsOfFile(const std::string& path, const DecodeScaling& scaling) {
    DecodeResult result = decodeFile(path, scaling);
    return result ? UIImage::imageWithCGImage(std::move(result.image), result.size) : nullptr;
}
