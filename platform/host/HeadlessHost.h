#pragma once

#include <memory>
#include <string>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/ApplicationSession.h"
#include "platform/host/HostOptions.h"

class UITouchDispatcher;
class UIWindow;

// The application with no window, on the virtual clock, so that tests and automation run the same
// steps in the same time on any machine. It counts as active from launch on: nothing can take its
// focus away.
class HeadlessHost {
public:
    // Seconds between the events of a finger moving, as a display refreshing at 60 Hz reports them.
    static constexpr double kFrameInterval = 1.0 / 60;

    explicit HeadlessHost(const HostOptions& options);
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    ApplicationSession& session() { return session_; }
    std::shared_ptr<UIWindow> window() const { return session_.window(); }

    // Runs the loop for that much virtual time; what falls due meanwhile runs, instantly.
    void runFor(double seconds);

    // One finger, in screen points. A tap holds the finger down for a tenth of a second; a drag
    // goes from one point to the other in `steps` moves, one per frame.
    void tap(CGPoint point);
    void drag(CGPoint from, CGPoint to, int steps);
    // Two fingers about a point, spreading or closing to `scale` in ten moves, one per frame.
    void pinch(CGPoint center, double scale);
    // Types into the first responder; false, with the reason in `error`, when nothing takes text.
    bool typeText(const std::string& text, std::string* error);

    CGImageRef snapshot() const { return session_.renderScreen(); }

private:
    // Switches the clock to virtual time before the session launches, so launch times are virtual too.
    static const HostOptions& onVirtualClock(const HostOptions& options);
    std::shared_ptr<UITouchDispatcher> touches() const;

    ApplicationSession session_;
};
