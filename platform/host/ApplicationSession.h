#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/HostOptions.h"

class UIApplication;
class UIWindow;

// One run of the application under a host: the options applied (device profile, photo folders, the
// application's container), the application launched with its delegate and main interface, and its
// window sized to the screen and laid out on every turn of the run loop. Ending the session
// terminates the application, so a process (a test) can run several sessions one after another.
class ApplicationSession {
public:
    explicit ApplicationSession(const HostOptions& options);
    ~ApplicationSession();
    ApplicationSession(const ApplicationSession&) = delete;
    ApplicationSession& operator=(const ApplicationSession&) = delete;

    UIApplication& application() const { return *application_; }
    // The key window, or nullptr when neither the main interface nor the delegate made one.
    std::shared_ptr<UIWindow> window() const;

    // Runs after each turn's layout; the window host draws there.
    void setDrawHandler(NSRunLoop::Block handler);

    // The screen as it looks now, at the device's pixel size: the key window's tree over black.
    CGImageRef renderScreen() const;

private:
    std::shared_ptr<UIApplication> application_;
    NSRunLoop::HookId layoutHook_ = 0;
    NSRunLoop::HookId drawHook_ = 0;
    bool movedHome_ = false;
};
