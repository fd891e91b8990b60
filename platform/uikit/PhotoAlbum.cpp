#include "platform/uikit/PhotoAlbum.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/UIApplication.h"

namespace {

// More saves than this within one second means something is wrong with the folder, not that the
// user is fast.
constexpr int kMostNamesPerSecond = 100'000;

enum PhotoAlbumErrorCode { kNothingToSave = 1, kCouldNotEncode = 2 };

std::shared_ptr<NSError> systemError(int code, const std::string& what) {
    return NSError::errorWithDomain(NSPOSIXErrorDomain, code, what + ": " + std::system_category().message(code) + ".");
}

std::string quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

// "IMG_20260314_093015" for the moment of the save, in local time.
std::string namePrefix() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "IMG_%Y%m%d_%H%M%S", &local);
    return text;
}

bool writeAll(int descriptor, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Writes the bytes to a new hidden file of the folder and flushes them to disk; the file's path,
// or nothing with errno set.
std::optional<std::string> writeStagingFile(const NSData& png, const std::string& directory) {
    std::string path = stringByAppendingPathComponent(directory, ".IMG_saving_XXXXXX");
    const int descriptor = mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    int code = writeAll(descriptor, png.bytes(), png.length()) && fsync(descriptor) == 0 ? 0 : errno;
    // A full disk may only show when the file is closed.
    if (close(descriptor) != 0 && code == 0) code = errno;
    if (code == 0) return path;
    unlink(path.c_str());
    errno = code;
    return std::nullopt;
}

// Gives the staged file the name without ever replacing a file of that name: 0 on success,
// otherwise the errno (EEXIST when the name is taken).
int claimName(const std::string& staged, const std::string& target) {
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing can still link without replacing.
    if (link(staged.c_str(), target.c_str()) != 0) return errno;
    unlink(staged.c_str());
    return 0;
}

// Makes the new name itself survive a crash, not just the bytes behind it.
void flushDirectory(const std::string& directory) {
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

std::string PhotoAlbum::directory() {
    return UIApplication::sharedApplication()->photoAlbumDirectory();
}

std::optional<std::string> PhotoAlbum::saveImage(const UIImagePtr& image, const std::string& directory,
                                                 std::shared_ptr<NSError>* error) {
    const auto fail = [error](std::shared_ptr<NSError> reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (!image || !image->CGImage()) {
        return fail(NSError::errorWithDomain(PhotoAlbumErrorDomain, kNothingToSave,
                                             "The picture could not be saved because it is empty."));
    }
    const std::optional<NSData> png = UIImagePNGRepresentation(image);
    if (!png) {
        return fail(NSError::errorWithDomain(PhotoAlbumErrorDomain, kCouldNotEncode,
                                             "The picture could not be saved because it could not be made into a PNG "
                                             "file."));
    }
    if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
        return fail(systemError(errno, "The photo album folder " + quoted(directory) + " could not be created"));
    }
    const std::string couldNotSave = "The picture could not be saved in " + quoted(directory);
    const std::optional<std::string> staged = writeStagingFile(*png, directory);
    if (!staged) return fail(systemError(errno, couldNotSave));

    const std::string prefix = namePrefix();
    for (int counter = 1; counter <= kMostNamesPerSecond; ++counter) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d.png", counter);
        const std::string path = stringByAppendingPathComponent(directory, prefix + suffix);
        const int result = claimName(*staged, path);
        if (result == 0) {
            flushDirectory(directory);
            return path;
        }
        if (result != EEXIST) {
            unlink(staged->c_str());
            return fail(systemError(result, couldNotSave));
        }
    }
    unlink(staged->c_str());
    return fail(systemError(EEXIST, couldNotSave));
}

void UIImageWriteToSavedPhotosAlbum(const UIImagePtr& image, UIImageWriteCompletion completion, void* contextInfo) {
    std::shared_ptr<NSError> error;
    if (!PhotoAlbum::saveImage(image, PhotoAlbum::directory(), &error)) {
        NSLog("Could not save to the photo album: %@", error->localizedDescription());
    }
    if (!completion) return;
    dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), image, error, contextInfo] {
        completion(image, error, contextInfo);
    });
}
