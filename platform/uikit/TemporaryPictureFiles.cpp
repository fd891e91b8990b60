/*
 * Writes each picture as a PNG in the temporary folder. Names are built from the process id and
 * one atomic counter shared by every call, so no two files of one process share a name.
 */
#include "platform/uikit/TemporaryPictureFiles.h"

#include <unistd.h>

#include <atomic>
#include <memory>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"

std::optional<std::vector<std::string>> writeTemporaryPNGFiles(const std::vector<UIImagePtr>& images,
                                                              const std::string& purpose) {
    static std::atomic<unsigned> counter{0};
    std::vector<std::string> paths;
    for (const auto& image : images) {
        const std::string path = stringByAppendingPathComponent(
            NSTemporaryDirectory(), "picture-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".png");
        const auto png = UIImagePNGRepresentation(image);
        std::shared_ptr<NSError> error;
        // A missing error means the picture had no PNG encoding. Files already written stay on
        // disk, but no paths are answered.
        if (!png || !png->writeToFile(path, true, &error)) {
            NSLog("Could not write the picture for %s: %s", purpose,
                  error ? error->localizedDescription() : std::string("the picture has no PNG encoding"));
            return std::nullopt;
        }
        paths.push_back(path);
    }
    return paths;
}
