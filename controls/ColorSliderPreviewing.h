#pragma once

#include "controls/PreviewState.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIView.h"

// A view that can serve as the colour slider's preview bubble. The slider places it on the track
// and talks to it only through these two calls.
class ColorSliderPreviewing : public UIView {
public:
    virtual void setPreviewColor(const UIColorPtr& color) = 0;
    virtual void setPreviewState(PreviewState state) = 0;
};
