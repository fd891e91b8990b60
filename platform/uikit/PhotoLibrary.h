#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

// One picture file of the photo library.
struct PhotoLibraryItem {
    std::string path;
    std::string fileName;
    // Last modification, in nanoseconds since the epoch.
    int64_t modified = 0;
};

// The photo folders as the image picker sees them: the JPEG and PNG files they hold, told apart by
// their first bytes rather than by their names, and the pictures decoded from them.
class PhotoLibrary {
public:
    // The pictures of the folders together, newest first (files modified at the same time in
    // reverse order of name, so later saves of one second come first). Subfolders, hidden files
    // (the album's unfinished saves among them) and files of other kinds are left out; a folder
    // that is missing or unreadable adds nothing, and a file reached from two of the folders
    // appears once.
    static std::vector<PhotoLibraryItem> photosInDirectories(const std::vector<std::string>& directories);

    static bool directoryExists(const std::string& path);

    // The picture in the file, upright, for a screen of screenPixels that shows it aspect-fit. Its
    // size in points is the picture's own (at scale 1) reduced as far as its longer side still
    // reaches the screen's longer side, and then to maxPixelSize when it is still longer. A large
    // JPEG's bitmap decodes smaller than that: as small as the decoder's scaling allows while it
    // still covers, on both axes, the pixels the picture takes aspect-fit on the screen. nullptr,
    // with the reason logged, when the file cannot be read or decoded.
    static UIImagePtr loadPhoto(const std::string& path, CGSize screenPixels, size_t maxPixelSize);

    // The picture in the file, cropped to a square that it fills, sideInPoints wide at the given
    // scale; nullptr when the file cannot be read or decoded.
    static UIImagePtr loadThumbnail(const std::string& path, CGFloat sideInPoints, CGFloat scale);
};
