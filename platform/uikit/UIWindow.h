#pragma once

#include "platform/uikit/UIView.h"

// The root of a view tree on screen. Views find it through UIView::window(); the host lays it out
// and draws it each turn of the run loop.
class UIWindow : public UIView {
public:
    UIWindow();
    explicit UIWindow(CGRect frame);
};
