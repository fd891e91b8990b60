#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/NSRunLoopTimer.h"

// The main run loop: the one place where the program's work happens, one turn at a time.
//
// A turn
//   1. runs the input hooks, which the hosts install to deliver pending events;
//   2. runs the blocks and timers that are due, in order of due time and, for equal times, in the
//      order they were submitted; a block submitted during the turn waits for the next one;
//   3. runs the layout hooks, then the draw hooks, which the view toolkit installs;
//   4. runs the blocks handed to performAtEndOfTurn (the undo manager closes its group there).
//
// Time comes from Clock. On the virtual clock runFor and runUntil jump the clock straight to the
// next due time; on the real clock they sleep until then, or until input or a block from another
// thread arrives.
//
// Everything here belongs to the main thread, the first thread that uses the loop, and using it
// from any other aborts. The one exception is enqueue (and so dispatch_async/dispatch_after), which
// any thread may call.
class NSRunLoop {
public:
    using Block = std::function<void()>;
    enum class Stage { input, layout, draw };
    using HookId = uint64_t;

    static NSRunLoop& main();

    HookId addHook(Stage stage, Block hook);
    void removeHook(HookId id);
    void performAtEndOfTurn(Block block);

    // Hosts with their own event queue install how to sleep until input arrives (for at most the
    // given number of seconds) and how to cut that sleep short from another thread. Without them
    // the loop sleeps on a condition variable that only blocks from other threads can wake.
    void setInputWait(std::function<void(double seconds)> wait, Block wake);

    // Runs block in the first turn that starts at or after dueNanoseconds on Clock's scale.
    void enqueue(int64_t dueNanoseconds, Block block);

    // Work running on another thread that will report back with enqueue. While any is outstanding,
    // the virtual clock waits (in real time) for it instead of jumping ahead, so a test or a script
    // sees the same order of events however fast the machine is. Any thread may call these.
    void beginBackgroundWork();
    void endBackgroundWork();

    // The interval is at least a tenth of a millisecond, as on the platform, so a repeating timer
    // always lets time move on.
    std::shared_ptr<NSRunLoopTimer> scheduleTimer(double interval, bool repeats, NSRunLoopTimer::Block block);

    void runOneTurn();
    // Turns until done() holds after a turn (true) or timeout seconds have passed with nothing
    // left to do (false). Work that became due is always finished first on the virtual clock, so
    // a wait there is exact; on the real clock the loop returns at the deadline even if it is busy.
    bool runUntil(const std::function<bool()>& done, double timeout);
    void runFor(double seconds);

private:
    NSRunLoop() = default;

    struct Hook {
        HookId id;
        Stage stage;
        Block block;
    };
    struct Scheduled {
        Block block;
        std::shared_ptr<NSRunLoopTimer> timer;
    };
    using Key = std::pair<int64_t, uint64_t>;  // due time, then submission order

    void assertMainThread();
    void runHooks(Stage stage);
    void runDueWork();
    void runEndOfTurnBlocks();
    void insertLocked(int64_t due, Scheduled item);
    bool hasDueWork(int64_t now);
    int64_t nextDueTime();
    void sleepUntil(int64_t deadline);
    // On the virtual clock: waits while background work is outstanding and nothing is due; true
    // when a block arrived meanwhile, so the clock must not move yet.
    bool waitForBackgroundWork();
    void wakeLocked(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wakeSignal_;
    std::map<Key, Scheduled> scheduled_;
    uint64_t nextSequence_ = 0;
    bool sleeping_ = false;
    bool wakeRequested_ = false;
    int backgroundWork_ = 0;
    std::function<void(double)> inputWait_;
    Block inputWake_;

    std::thread::id mainThread_;
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 1;
    std::vector<Block> endOfTurnBlocks_;
};
