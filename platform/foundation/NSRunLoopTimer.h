#pragma once

#include <cstdint>
#include <functional>

// A timer on the main run loop, made by NSRunLoop::scheduleTimer.
//
// Animations use a repeating timer for their frames: while one runs, the run loop wakes once per
// interval on the real clock, and on the virtual clock it stops at every frame time instead of
// jumping straight to the end, so each frame is laid out and drawn as it would be on screen.
// The run loop keeps the timer alive until it is invalidated or, for a one-shot timer, has fired.
class NSRunLoopTimer {
public:
    using Block = std::function<void(NSRunLoopTimer&)>;

    NSRunLoopTimer(int64_t intervalNanoseconds, bool repeats, Block block);
    NSRunLoopTimer(const NSRunLoopTimer&) = delete;
    NSRunLoopTimer& operator=(const NSRunLoopTimer&) = delete;

    double timeInterval() const;
    bool repeats() const { return repeats_; }
    bool isValid() const { return valid_; }

    // Stops the timer for good and lets go of its block (and whatever the block holds); safe to
    // call from inside the block.
    void invalidate();

private:
    friend class NSRunLoop;
    void fire();

    int64_t intervalNanoseconds_;
    bool repeats_;
    bool valid_ = true;
    Block block_;
};
