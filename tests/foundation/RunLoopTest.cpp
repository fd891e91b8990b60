#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"

namespace {

class RunLoopTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime();
        start = Clock::nanoseconds();
    }
    void TearDown() override {
        for (const NSRunLoop::HookId id : hooks) NSRunLoop::main().removeHook(id);
    }

    int64_t elapsed() const { return Clock::nanoseconds() - start; }
    void addHook(NSRunLoop::Stage stage, std::string name) {
        hooks.push_back(NSRunLoop::main().addHook(stage, [this, name] { log.push_back(name); }));
    }
    dispatch_block_t logging(std::string name) {
        return [this, name] { log.push_back(name); };
    }

    int64_t start = 0;
    std::vector<std::string> log;
    std::vector<NSRunLoop::HookId> hooks;
};

constexpr int64_t milliseconds = 1'000'000;

}  // namespace

TEST_F(RunLoopTest, AsyncBlocksRunInOrderAndThoseEnqueuedDuringATurnWaitForTheNext) {
    dispatch_async(dispatch_get_main_queue(), [this] {
        log.push_back("a");
        dispatch_async(dispatch_get_main_queue(), logging("c"));
    });
    dispatch_async(dispatch_get_main_queue(), logging("b"));

    NSRunLoop::main().runOneTurn();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
}

TEST_F(RunLoopTest, ATurnDeliversInputRunsBlocksLaysOutDrawsThenEndsInThatOrder) {
    addHook(NSRunLoop::Stage::draw, "draw");
    addHook(NSRunLoop::Stage::layout, "layout");
    addHook(NSRunLoop::Stage::input, "input");
    dispatch_async(dispatch_get_main_queue(), logging("block"));
    NSRunLoop::main().performAtEndOfTurn(logging("end"));

    NSRunLoop::main().runOneTurn();
    EXPECT_EQ((std::vector<std::string>{"input", "block", "layout", "draw", "end"}), log);

    NSRunLoop::main().removeHook(hooks[1]);
    log.clear();
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ((std::vector<std::string>{"input", "draw"}), log);
}

TEST_F(RunLoopTest, DelayedBlocksFireAtTheirVirtualTimeInDueOrderWithTiesInSubmissionOrder) {
    struct Delayed {
        int64_t delay;
        std::string name;
    };
    const Delayed blocks[] = {
        {3600'000 * milliseconds, "hour"}, {200 * milliseconds, "tie 1"}, {100 * milliseconds, "first"},
        {200 * milliseconds, "tie 2"},     {0, "now"},
    };
    std::vector<std::pair<std::string, int64_t>> fired;
    for (const Delayed& block : blocks) {
        dispatch_after(dispatch_time(DISPATCH_TIME_NOW, block.delay), dispatch_get_main_queue(),
                       [&fired, this, name = block.name] { fired.emplace_back(name, elapsed()); });
    }

    NSRunLoop::main().runFor(0.1);
    EXPECT_EQ((std::vector<std::pair<std::string, int64_t>>{{"now", 0}, {"first", 100 * milliseconds}}), fired);

    NSRunLoop::main().runFor(0.05);
    EXPECT_EQ(2u, fired.size());
    EXPECT_EQ(150 * milliseconds, elapsed());

    const auto realStart = std::chrono::steady_clock::now();
    NSRunLoop::main().runFor(3600);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1));
    EXPECT_EQ((std::vector<std::pair<std::string, int64_t>>{{"now", 0},
                                                             {"first", 100 * milliseconds},
                                                             {"tie 1", 200 * milliseconds},
                                                             {"tie 2", 200 * milliseconds},
                                                             {"hour", 3600'000 * milliseconds}}),
              fired);
    EXPECT_EQ(3600'150 * milliseconds, elapsed());
}

TEST_F(RunLoopTest, RunUntilStopsAtTheTurnThatSatisfiesItOrAtTheTimeout) {
    bool done = false;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 500 * milliseconds), dispatch_get_main_queue(),
                   [&done] { done = true; });

    EXPECT_TRUE(NSRunLoop::main().runUntil([&done] { return done; }, 10));
    EXPECT_EQ(500 * milliseconds, elapsed());
    EXPECT_FALSE(NSRunLoop::main().runUntil([] { return false; }, 1));
    EXPECT_EQ(1500 * milliseconds, elapsed());
}

TEST_F(RunLoopTest, TimersFireEveryIntervalUntilInvalidatedAndDeadTimersCostNoTurn) {
    addHook(NSRunLoop::Stage::draw, "draw");
    std::vector<std::pair<std::string, int64_t>> fired;
    const auto fast = NSRunLoop::main().scheduleTimer(0.2, true, [&](NSRunLoopTimer&) {
        fired.emplace_back("fast", elapsed());
    });
    const auto slow = NSRunLoop::main().scheduleTimer(0.25, true, [&](NSRunLoopTimer& timer) {
        fired.emplace_back("slow", elapsed());
        if (elapsed() == 500 * milliseconds) {
            timer.invalidate();
            fast->invalidate();
        }
    });
    const auto once = NSRunLoop::main().scheduleTimer(0.3, false, [&](NSRunLoopTimer&) {
        fired.emplace_back("once", elapsed());
    });

    NSRunLoop::main().runFor(2);
    EXPECT_EQ((std::vector<std::pair<std::string, int64_t>>{{"fast", 200 * milliseconds},
                                                             {"slow", 250 * milliseconds},
                                                             {"once", 300 * milliseconds},
                                                             {"fast", 400 * milliseconds},
                                                             {"slow", 500 * milliseconds}}),
              fired);
    EXPECT_FALSE(fast->isValid() || slow->isValid() || once->isValid());
    // A turn to begin with, one per firing and one at the end; none at 0.6 s, where the fast
    // timer would have fired had it not been invalidated.
    EXPECT_EQ(7, std::count(log.begin(), log.end(), "draw"));
}

TEST(RunLoopDeathTest, UseFromAnotherThreadAborts) {
    // Earlier tests of the same run leave the background queue's threads alive, and a child forked
    // from a process with threads may not start one of its own (ThreadSanitizer refuses outright),
    // so the child starts afresh from the program instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            NSRunLoop::main().runOneTurn();
            std::thread([] { NSRunLoop::main().runOneTurn(); }).join();
        },
        "main thread");
}
