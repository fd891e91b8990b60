#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"

// A test on the virtual clock that lets the bubble's state animations run out before the next
// test starts, so no test sees another's animations on screen.
class VirtualClockTest : public testing::Test {
protected:
    void SetUp() override { Clock::useVirtualTime(); }
    void TearDown() override {
        NSRunLoop::main().runUntil([] { return !UIViewAnimationsRunning(); }, 60);
        NSRunLoop::main().runOneTurn();
    }
};
