#include "platform/uikit/UIWindow.h"

UIWindow::UIWindow() = default;

UIWindow::UIWindow(CGRect frame) : UIView(frame) {}
