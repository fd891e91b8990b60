#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"

namespace {

// Turns the main run loop until done holds, for at most ten seconds of real time: the workers run
// on real time whichever clock the loop uses.
bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        NSRunLoop::main().runOneTurn();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(BackgroundQueue, SlowWorkRunsOffTheMainThreadAndReportsOnTheMainQueue) {
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int jobs = 8;
    std::atomic<int> offMain{0};
    int reported = 0;
    bool reportsOnMain = true;
    for (int job = 0; job < jobs; ++job) {
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
            if (std::this_thread::get_id() != mainThread) ++offMain;
            dispatch_async(dispatch_get_main_queue(), [&] {
                reportsOnMain = reportsOnMain && std::this_thread::get_id() == mainThread;
                ++reported;
            });
        });
    }
    EXPECT_TRUE(turnUntil([&] { return reported == jobs; }));
    EXPECT_EQ(offMain.load(), jobs);
    EXPECT_TRUE(reportsOnMain);
}

TEST(BackgroundQueue, AStalledJobDoesNotHoldUpTheOthers) {
    // Shared with the stalled job, which may still be looking at it after the test has returned.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    bool otherFinished = false;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [release] {
        while (!*release) std::this_thread::yield();
    });
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
        dispatch_async(dispatch_get_main_queue(), [&] { otherFinished = true; });
    });
    EXPECT_TRUE(turnUntil([&] { return otherFinished; }));
    *release = true;
}

}  // namespace
