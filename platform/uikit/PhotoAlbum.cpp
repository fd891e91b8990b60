#include "platform/uikit/PhotoAlbum.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileDescriptorIO.h"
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

constexpr std::string_view kStagingPrefix = ".IMG_saving_";

// A hidden file of the folder that holds the picture until it has its name. Its writer keeps an
// exclusive lock on it until the name is claimed, so a staging file that nobody holds was left by
// a save that never finished (the process was killed) and can safely be removed.
class StagingFile {
public:
    StagingFile() = default;
    ~StagingFile() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    // Writes the bytes to a new staging file in the folder and flushes them to disk; 0, or the
    // errno of the failure (the file is then gone).
    int write(const NSData& png, const std::string& directory) {
        path_ = stringByAppendingPathComponent(directory, std::string(kStagingPrefix) + "XXXXXX");
        descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
        if (descriptor_ < 0) return errno;
        int code = holdsItsName() ? 0 : ENOENT;
        if (code == 0 && !(writeAllBytes(descriptor_, png.bytes(), png.length()) && fsync(descriptor_) == 0)) {
            code = errno;
        }
        if (code != 0) unlink(path_.c_str());
        return code;
    }

    const std::string& path() const { return path_; }
    void discard() const { unlink(path_.c_str()); }

private:
    // Locks the new file and checks that the name still leads to it: another save's clean-up may
    // have taken it for a leftover in the instant between its creation and the lock.
    bool holdsItsName() const {
        struct stat byDescriptor {}, byName {};
        return flock(descriptor_, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor_, &byDescriptor) == 0 &&
               lstat(path_.c_str(), &byName) == 0 && byDescriptor.st_ino == byName.st_ino &&
               byDescriptor.st_dev == byName.st_dev;
    }

    std::string path_;
    int descriptor_ = -1;
};

// Removes the staging files of saves that were killed before they finished.
void removeAbandonedStagingFiles(const std::string& directory) {
    DIR* folder = opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        if (!std::string_view(entry->d_name).starts_with(kStagingPrefix)) continue;
        const int descriptor = openat(dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) continue;
        struct stat status {};
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
        close(descriptor);
    }
    closedir(folder);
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
    removeAbandonedStagingFiles(directory);
    const std::string couldNotSave = "The picture could not be saved in " + quoted(directory);
    StagingFile staged;
    if (const int code = staged.write(*png, directory); code != 0) return fail(systemError(code, couldNotSave));

    const std::string prefix = namePrefix();
    for (int counter = 1; counter <= kMostNamesPerSecond; ++counter) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d.png", counter);
        const std::string path = stringByAppendingPathComponent(directory, prefix + suffix);
        const int result = renameWithoutReplacing(staged.path(), path);
        if (result == 0) {
            flushDirectory(directory);
            return path;
        }
        if (result != EEXIST) {
            staged.discard();
            return fail(systemError(result, couldNotSave));
        }
    }
    staged.discard();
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
