#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/HostOptions.h"

class ApplicationSession;
class UITouchDispatcher;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

// The application in a desktop window: the device's screen drawn at its pixel size and shown
// scaled to fit the window, the window's title following the icon badge, and the window's focus
// and visibility driving the application's state. The left mouse button is one finger, typed text
// and the backspace and return keys go to the first responder, and Ctrl+wheel or a touchpad
// pinch zooms as two fingers would. Time is the real clock.
class WindowHost {
public:
    explicit WindowHost(HostOptions options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window and launches the application; false, with one readable line in `error`, when
    // there is no display to open a window on.
    bool open(std::string* error);
    // Runs until the window is closed or quit() is called; answers the exit status.
    int run();
    // Ends run() after the current turn of the run loop.
    void quit() { quitRequested_ = true; }

    // The desktop's identifier of the window (SDL's), for whoever sends it events.
    uint32_t windowID() const;
    // The screen as it was last shown in the window.
    CGImageRef lastShownScreen() const { return lastShown_; }
    const ApplicationSession* session() const { return session_.get(); }

private:
    void deliverPendingEvents();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    // Mouse positions arrive in the screen's pixels (the renderer's logical size); views want points.
    CGPoint pointFromPixels(double x, double y) const;
    UITouchDispatcher* finger() const;
    void pinchBy(double factor);
    void draw();
    void close();

    HostOptions options_;
    std::unique_ptr<ApplicationSession> session_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    CGImageRef lastShown_;
    uint32_t wakeEventType_ = 0;
    CGPoint lastMousePoint_{};
    double pinchScale_ = 1;
    bool pinching_ = false;
    // Shared with the block that ends a pinch, which holds it weakly: once the host is gone the
    // block finds nothing to end.
    std::shared_ptr<uint64_t> pinchGeneration_ = std::make_shared<uint64_t>(0);
    bool videoStarted_ = false;
    bool quitRequested_ = false;
    uint64_t inputHook_ = 0;
};

// Opens the window host, runs it and answers the exit status; without a display it prints one line
// that says so (and how to run anyway) and answers 1.
int runWindowHost(const HostOptions& options);
