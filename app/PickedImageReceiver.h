#pragma once

#include "platform/graphics/UIImage.h"

// What the home screen asks of the text editor: somewhere to put the picked picture before the
// editor is shown. The text editor screen implements it, so the home screen can hand the picture
// over without depending on the editor's library.
class PickedImageReceiver {
public:
    virtual ~PickedImageReceiver() = default;

    virtual void setUserpickerImage(UIImagePtr image) = 0;
};
