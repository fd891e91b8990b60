#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

using EventLog = std::vector<std::string>;

// A responder that writes each touch method it receives into a shared log, as "name phase".
template <class Base>
class Recording : public Base {
public:
    template <class... Arguments>
    Recording(std::string name, EventLog& log, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), name_(std::move(name)), log_(log) {}

    void touchesBegan(const UITouchSet& touches, UIEvent*) override { record("began", touches); }
    void touchesMoved(const UITouchSet& touches, UIEvent*) override { record("moved", touches); }
    void touchesEnded(const UITouchSet& touches, UIEvent*) override { record("ended", touches); }
    void touchesCancelled(const UITouchSet& touches, UIEvent*) override { record("cancelled", touches); }

    std::shared_ptr<UITouch> lastTouch;

private:
    void record(const char* phase, const UITouchSet& touches) {
        log_.push_back(name_ + " " + phase);
        if (!touches.empty()) lastTouch = touches.front();
    }

    std::string name_;
    EventLog& log_;
};

using RecordingView = Recording<UIView>;

// A window of 400 x 400 points with its dispatcher, on the virtual clock. Timers left by one test
// (a double tap waiting for its next tap) run out before the next test starts.
class TouchFixture {
protected:
    TouchFixture() {
        Clock::useVirtualTime();
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 400, 400));
        touches = window->touchDispatcher();
    }
    ~TouchFixture() { NSRunLoop::main().runFor(1); }

    void tap(CGPoint point) {
        touches->touchDown(point);
        touches->touchUp(point);
    }
    void drag(CGPoint from, CGPoint to, int steps = 4) {
        touches->touchDown(from);
        for (int step = 1; step <= steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            Clock::advance(0.01);
            touches->touchMove(CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        touches->touchUp(to);
    }

    EventLog log;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITouchDispatcher> touches;
};
