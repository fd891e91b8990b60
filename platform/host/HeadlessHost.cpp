#include "platform/host/HeadlessHost.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/private/KeyboardInput.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIWindow.h"

namespace {
constexpr double kTapHoldSeconds = 0.1;
}  // namespace

const HostOptions& HeadlessHost::onVirtualClock(const HostOptions& options) {
    if (!Clock::isVirtual()) Clock::useVirtualTime();
    return options;
}

HeadlessHost::HeadlessHost(const HostOptions& options) : session_(onVirtualClock(options)) {
    session_.application().windowDidGainFocus();
    runFor(0);
}

void HeadlessHost::runFor(double seconds) { NSRunLoop::main().runFor(seconds); }

// Screens may replace the key window; the finger always lands on the one that is key now.
std::shared_ptr<UITouchDispatcher> HeadlessHost::touches() const {
    const auto window = session_.window();
    return window ? window->touchDispatcher() : nullptr;
}

void HeadlessHost::tap(CGPoint point) {
    const auto finger = touches();
    if (!finger) return;
    finger->touchDown(point);
    runFor(kTapHoldSeconds);
    finger->touchUp(point);
    runFor(kFrameInterval);
}

void HeadlessHost::drag(CGPoint from, CGPoint to, int steps) {
    const auto finger = touches();
    if (!finger) return;
    finger->touchDown(from);
    runFor(kFrameInterval);
    for (int step = 1; step <= steps; ++step) {
        const double progress = static_cast<double>(step) / steps;
        finger->touchMove(CGPointMake(from.x + (to.x - from.x) * progress, from.y + (to.y - from.y) * progress));
        runFor(kFrameInterval);
    }
    finger->touchUp(to);
    runFor(kFrameInterval);
}

void HeadlessHost::pinch(CGPoint center, double scale) {
    const auto fingers = touches();
    if (!fingers) return;
    constexpr int steps = 10;
    fingers->beginPinch(center);
    runFor(kFrameInterval);
    for (int step = 1; step <= steps; ++step) {
        fingers->changePinch(std::pow(scale, static_cast<double>(step) / steps));
        runFor(kFrameInterval);
    }
    fingers->endPinch();
    runFor(kFrameInterval);
}

bool HeadlessHost::typeText(const std::string& text, std::string* error) {
    if (!typeIntoFirstResponder(text)) {
        if (error) *error = "nothing that takes text has the keyboard focus";
        return false;
    }
    runFor(kFrameInterval);
    return true;
}
