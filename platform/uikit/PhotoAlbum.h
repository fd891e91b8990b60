#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/graphics/UIImage.h"

// The domain of the photo album's own errors (an image with nothing to save); failures of the
// file system come in NSPOSIXErrorDomain with their errno.
inline constexpr const char* PhotoAlbumErrorDomain = "PhotoAlbumErrorDomain";

// The photo album: a folder of PNG files, UIApplication's photoAlbumDirectory (by default
// "quillabrontexa" inside the desktop's Pictures folder; the hosts' --album sets another).
//
// Every save makes a new file named after the moment of the save, "IMG_20260314_093015_001.png",
// whose counter moves on past any name already taken, so no save ever replaces a file. The PNG is
// written to a hidden file in the same folder, flushed to disk, and only then given its name, so
// the album never holds a partial picture; hidden files left by a save that was killed half-way
// are removed by the next save. A missing folder is created, private to the user.
class PhotoAlbum {
public:
    static std::string directory();

    // Saves the image into the folder; the new file's path, or nothing with error (when given)
    // saying why in words a user can read.
    static std::optional<std::string> saveImage(const UIImagePtr& image, const std::string& directory,
                                                std::shared_ptr<NSError>* error);
};

// What a save reports: the image that was saved, the error (nullptr on success) and the context
// pointer given to the save.
using UIImageWriteCompletion =
    std::function<void(const UIImagePtr& image, const std::shared_ptr<NSError>& error, void* contextInfo)>;

// Saves the image to the photo album. The completion (when given) runs exactly once, on the main
// queue in a later turn of the run loop, with nullptr for success or an error whose
// localizedDescription says what went wrong.
void UIImageWriteToSavedPhotosAlbum(const UIImagePtr& image, UIImageWriteCompletion completion, void* contextInfo);

// The platform's form: the completion is a member function of a target held weakly, the C++ name
// of image:didFinishSavingWithError:contextInfo:. A target that is gone by the time the save
// finishes is not called; the picture is saved all the same.
template <class Target, class Object>
void UIImageWriteToSavedPhotosAlbum(const UIImagePtr& image, const std::shared_ptr<Object>& completionTarget,
                                    void (Target::*completionSelector)(const UIImagePtr&,
                                                                       const std::shared_ptr<NSError>&, void*),
                                    void* contextInfo) {
    UIImageWriteCompletion completion;
    if (completionTarget && completionSelector) {
        const std::weak_ptr<Target> target = std::shared_ptr<Target>(completionTarget);
        completion = [target, completionSelector](const UIImagePtr& saved, const std::shared_ptr<NSError>& error,
                                                  void* context) {
            if (const auto alive = target.lock()) (alive.get()->*completionSelector)(saved, error, context);
        };
    }
    UIImageWriteToSavedPhotosAlbum(image, std::move(completion), contextInfo);
}
