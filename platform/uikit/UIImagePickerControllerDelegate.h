#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/graphics/UIImage.h"

class UIImagePickerController;

// What a pick hands over, by key: the photo as it is in the library (upright).
using UIImagePickerControllerInfo = std::map<std::string, UIImagePtr>;
inline const std::string UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";

// What the image picker tells the screen that opened it. The picker stays on screen until that
// screen dismisses it.
class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;

    // The user picked a photo; info holds it under UIImagePickerControllerOriginalImage.
    virtual void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                       const UIImagePickerControllerInfo& info) = 0;

    // The user tapped Cancel. A delegate that does not override this gets the platform's answer:
    // the picker is dismissed, animated.
    virtual void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker);
};
