#include "platform/uikit/PhotoAlbum.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/UniqueFile.h"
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
    const std::string prefix = namePrefix();
    int code = 0;
    const std::optional<std::string> saved = writeFileUnderUnusedName(
        *png, directory,
        [&prefix](int counter) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%03d.png", counter);
            return prefix + suffix;
        },
        kMostNamesPerSecond, &code);
    if (!saved) return fail(systemError(code, "The picture could not be saved in " + quoted(directory)));
    return saved;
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
