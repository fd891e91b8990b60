#include "platform/uikit/PhotoLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIGraphics.h"

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

bool startsLikePhoto(const uint8_t* bytes, size_t length) {
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
    return (length >= sizeof png && std::memcmp(bytes, png, sizeof png) == 0) ||
           (length >= sizeof jpeg && std::memcmp(bytes, jpeg, sizeof jpeg) == 0);
}

// What a picture file is, read through one descriptor so that the kind, the identity and the
// first bytes all belong to the same file. Opening without blocking keeps a named pipe that
// happens to sit in the folder from stalling the listing.
struct FileFacts {
    bool isPhoto = false;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified = 0;
};

FileFacts inspect(const std::string& path) {
    FileFacts facts;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return facts;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        uint8_t head[8] = {};
        ssize_t count;
        do {
            count = read(descriptor, head, sizeof head);
        } while (count < 0 && errno == EINTR);
        facts.isPhoto = count > 0 && startsLikePhoto(head, static_cast<size_t>(count));
        facts.device = status.st_dev;
        facts.inode = status.st_ino;
        facts.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    }
    close(descriptor);
    return facts;
}

// Draws the picture into a new bitmap: the rectangle is where the picture goes within a canvas of
// the given point size and scale.
UIImagePtr redraw(const UIImagePtr& image, CGSize canvas, CGRect placement, CGFloat scale) {
    const bool coversCanvas = CGRectGetMinX(placement) <= 0 && CGRectGetMinY(placement) <= 0 &&
                              CGRectGetMaxX(placement) >= canvas.width && CGRectGetMaxY(placement) >= canvas.height;
    const bool opaque = coversCanvas && image->CGImage() && !image->CGImage()->hasAlpha();
    const CGContextRef previous = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(canvas, opaque, scale);
    // A canvas no bitmap can be had for makes no context of its own, but its begin still holds a
    // place on the stack.
    if (UIGraphicsGetCurrentContext() == previous) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    image->drawInRect(placement);
    UIImagePtr result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

}  // namespace

std::vector<PhotoLibraryItem> PhotoLibrary::photosInDirectories(const std::vector<std::string>& directories) {
    std::vector<PhotoLibraryItem> items;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& directory : directories) {
        const std::unique_ptr<DIR, DirectoryCloser> listing(opendir(directory.c_str()));
        if (!listing) continue;
        while (const dirent* entry = readdir(listing.get())) {
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.') continue;
            const std::string path = stringByAppendingPathComponent(directory, name);
            const FileFacts facts = inspect(path);
            if (!facts.isPhoto || !seen.emplace(facts.device, facts.inode).second) continue;
            items.push_back({path, name, facts.modified});
        }
    }
    std::sort(items.begin(), items.end(), [](const PhotoLibraryItem& a, const PhotoLibraryItem& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.fileName > b.fileName;
    });
    return items;
}

bool PhotoLibrary::directoryExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

UIImagePtr PhotoLibrary::loadPhoto(const std::string& path, CGSize screenPixels, size_t maxPixelSize) {
    const auto pixels = [](CGFloat side) { return side > 0 ? static_cast<size_t>(std::ceil(side)) : size_t{0}; };
    DecodeScaling scaling;
    scaling.longerSide = std::min(pixels(std::max(screenPixels.width, screenPixels.height)), maxPixelSize);
    scaling.fitWidth = pixels(screenPixels.width);
    scaling.fitHeight = pixels(screenPixels.height);
    UIImagePtr photo = UIImageWithContentsOfFile(path, scaling);
    if (!photo) return photo;
    const CGSize size = photo->size();
    const CGFloat longer = std::max(size.width, size.height);
    if (longer <= static_cast<CGFloat>(maxPixelSize)) return photo;
    const CGFloat factor = static_cast<CGFloat>(maxPixelSize) / longer;
    const CGSize reduced = CGSizeMake(std::max<CGFloat>(1, std::round(size.width * factor)),
                                      std::max<CGFloat>(1, std::round(size.height * factor)));
    // A bitmap within the limit already keeps its pixels; only a larger one is resampled.
    const CGImageRef bitmap = photo->CGImage();
    if (bitmap && std::max(bitmap->width(), bitmap->height()) <= maxPixelSize) {
        return UIImage::imageWithCGImage(bitmap, reduced);
    }
    return redraw(photo, reduced, CGRectMake(0, 0, reduced.width, reduced.height), 1);
}

UIImagePtr PhotoLibrary::loadThumbnail(const std::string& path, CGFloat sideInPoints, CGFloat scale) {
    // The square is filled by the picture's shorter side, so the decoder is asked for a longer
    // side that leaves a 16:9 picture enough pixels across its shorter one; a large JPEG still
    // decodes at a small fraction of its size.
    const auto pixels = static_cast<size_t>(std::ceil(sideInPoints * scale * 16 / 9));
    const UIImagePtr picture = UIImageWithContentsOfFile(path, 1, pixels);
    if (!picture) return nullptr;
    const CGSize size = picture->size();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    const CGFloat fill = std::max(sideInPoints / size.width, sideInPoints / size.height);
    const CGFloat width = size.width * fill;
    const CGFloat height = size.height * fill;
    const CGRect placement = CGRectMake((sideInPoints - width) / 2, (sideInPoints - height) / 2, width, height);
    return redraw(picture, CGSizeMake(sideInPoints, sideInPoints), placement, scale);
}
