#pragma once

#include <memory>

class UIWindow;

// The window that the main storyboard describes, with its initial screen as the root, sized to the
// main screen; nullptr (after the storyboard's log line) when the storyboard does not load. The
// window becomes key and visible on the next turn of the run loop, after the application has
// launched, so that the first screen appears to a launched application as it does on the platform.
std::shared_ptr<UIWindow> loadMainInterface();
