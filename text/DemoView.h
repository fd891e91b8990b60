#pragma once

#include "platform/uikit/UIView.h"

// The host of the colour slider, placed in the text editor's colour-slider panel. Built in code
// only.
class DemoView : public UIView {
public:
    DemoView() = default;
    explicit DemoView(CGRect frame);
};
