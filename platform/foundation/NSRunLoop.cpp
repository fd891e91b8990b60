#include "platform/foundation/NSRunLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FatalError.h"

namespace {
constexpr int64_t minimumTimerInterval = 100'000;  // 0.1 ms
}

NSRunLoop& NSRunLoop::main() {
    // Never destroyed: blocks still queued when the program exits must not run their destructors
    // after the globals they may touch are gone.
    static NSRunLoop* const loop = new NSRunLoop;
    return *loop;
}

void NSRunLoop::assertMainThread() {
    const std::thread::id current = std::this_thread::get_id();
    if (mainThread_ == std::thread::id()) mainThread_ = current;
    if (mainThread_ != current) {
        fatalError("the main run loop was used from a thread other than the main thread");
    }
}

NSRunLoop::HookId NSRunLoop::addHook(Stage stage, Block hook) {
    assertMainThread();
    const HookId id = nextHookId_++;
    hooks_.push_back({id, stage, std::move(hook)});
    return id;
}

void NSRunLoop::removeHook(HookId id) {
    assertMainThread();
    std::erase_if(hooks_, [id](const Hook& hook) { return hook.id == id; });
}

void NSRunLoop::performAtEndOfTurn(Block block) {
    assertMainThread();
    endOfTurnBlocks_.push_back(std::move(block));
}

void NSRunLoop::setInputWait(std::function<void(double seconds)> wait, Block wake) {
    assertMainThread();
    std::lock_guard lock(mutex_);
    inputWait_ = std::move(wait);
    inputWake_ = std::move(wake);
}

void NSRunLoop::enqueue(int64_t dueNanoseconds, Block block) {
    std::unique_lock lock(mutex_);
    insertLocked(dueNanoseconds, {std::move(block), nullptr});
    wakeLocked(lock);
}

void NSRunLoop::beginBackgroundWork() {
    std::lock_guard lock(mutex_);
    ++backgroundWork_;
}

void NSRunLoop::endBackgroundWork() {
    std::unique_lock lock(mutex_);
    --backgroundWork_;
    wakeLocked(lock);
}

void NSRunLoop::wakeLocked(std::unique_lock<std::mutex>& lock) {
    if (!sleeping_) return;
    wakeRequested_ = true;
    const Block wake = inputWake_;
    lock.unlock();
    // A host's input wait only covers the real clock; the virtual clock always waits on the signal.
    if (wake) wake();
    wakeSignal_.notify_one();
}

std::shared_ptr<NSRunLoopTimer> NSRunLoop::scheduleTimer(double interval, bool repeats,
                                                         NSRunLoopTimer::Block block) {
    assertMainThread();
    const int64_t step = std::max(Clock::secondsToNanoseconds(interval), minimumTimerInterval);
    auto timer = std::make_shared<NSRunLoopTimer>(step, repeats, std::move(block));
    std::lock_guard lock(mutex_);
    insertLocked(Clock::nanoseconds() + step, {nullptr, timer});
    return timer;
}

void NSRunLoop::insertLocked(int64_t due, Scheduled item) {
    scheduled_.emplace(Key{due, nextSequence_++}, std::move(item));
}

void NSRunLoop::runOneTurn() {
    assertMainThread();
    runHooks(Stage::input);
    runDueWork();
    runHooks(Stage::layout);
    runHooks(Stage::draw);
    runEndOfTurnBlocks();
}

void NSRunLoop::runHooks(Stage stage) {
    // A hook may add or remove hooks; look each one up again by id so a hook removed by an
    // earlier one in the same pass is not called.
    std::vector<HookId> ids;
    for (const Hook& hook : hooks_) {
        if (hook.stage == stage) ids.push_back(hook.id);
    }
    for (const HookId id : ids) {
        const auto found = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& hook) { return hook.id == id; });
        if (found == hooks_.end()) continue;
        const Block hook = found->block;
        hook();
    }
}

void NSRunLoop::runDueWork() {
    const int64_t now = Clock::nanoseconds();
    std::vector<std::pair<int64_t, Scheduled>> due;
    {
        std::lock_guard lock(mutex_);
        while (!scheduled_.empty() && scheduled_.begin()->first.first <= now) {
            due.emplace_back(scheduled_.begin()->first.first, std::move(scheduled_.begin()->second));
            scheduled_.erase(scheduled_.begin());
        }
    }
    for (auto& [dueTime, item] : due) {
        if (!item.timer) {
            item.block();
            continue;
        }
        if (!item.timer->isValid()) continue;
        item.timer->fire();
        if (!item.timer->isValid()) continue;
        // A repeating timer keeps its rhythm, but a loop that fell behind skips the firings it
        // missed rather than running them back to back.
        const int64_t step = item.timer->intervalNanoseconds_;
        const int64_t current = Clock::nanoseconds();
        int64_t next = dueTime + step;
        if (next <= current) next += ((current - next) / step + 1) * step;
        std::lock_guard lock(mutex_);
        insertLocked(next, std::move(item));
    }
}

void NSRunLoop::runEndOfTurnBlocks() {
    std::vector<Block> blocks;
    blocks.swap(endOfTurnBlocks_);
    for (const Block& block : blocks) block();
}

bool NSRunLoop::hasDueWork(int64_t now) {
    return nextDueTime() <= now;
}

int64_t NSRunLoop::nextDueTime() {
    std::lock_guard lock(mutex_);
    // Invalidated timers wait here until they come due; drop them so they never wake the loop.
    while (!scheduled_.empty()) {
        const Scheduled& first = scheduled_.begin()->second;
        if (!first.timer || first.timer->isValid()) return scheduled_.begin()->first.first;
        scheduled_.erase(scheduled_.begin());
    }
    return std::numeric_limits<int64_t>::max();
}

bool NSRunLoop::runUntil(const std::function<bool()>& done, double timeout) {
    assertMainThread();
    const int64_t deadline = Clock::nanoseconds() + Clock::secondsToNanoseconds(timeout);
    while (true) {
        runOneTurn();
        if (done()) return true;
        const int64_t now = Clock::nanoseconds();
        const bool busy = hasDueWork(now);
        if (now >= deadline && !(busy && Clock::isVirtual())) return false;
        if (!busy) sleepUntil(deadline);
    }
}

void NSRunLoop::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

bool NSRunLoop::waitForBackgroundWork() {
    std::unique_lock lock(mutex_);
    if (backgroundWork_ == 0) return false;
    const uint64_t sequenceBefore = nextSequence_;
    sleeping_ = true;
    wakeRequested_ = false;
    wakeSignal_.wait(lock, [this, sequenceBefore] { return backgroundWork_ == 0 || nextSequence_ != sequenceBefore; });
    sleeping_ = false;
    return nextSequence_ != sequenceBefore;
}

void NSRunLoop::sleepUntil(int64_t deadline) {
    if (Clock::isVirtual()) {
        if (waitForBackgroundWork()) return;
        Clock::advanceTo(std::min(nextDueTime(), deadline));
        return;
    }
    const int64_t wakeAt = std::min(nextDueTime(), deadline);
    std::unique_lock lock(mutex_);
    // Look at the queue again under the lock: a block from another thread may have arrived since
    // wakeAt was worked out, and it would not have known to wake us.
    const int64_t now = Clock::nanoseconds();
    const int64_t earliest = scheduled_.empty() ? wakeAt : std::min(wakeAt, scheduled_.begin()->first.first);
    if (earliest <= now) return;
    sleeping_ = true;
    wakeRequested_ = false;
    const std::chrono::nanoseconds delay(earliest - now);
    if (inputWait_) {
        const auto wait = inputWait_;
        lock.unlock();
        wait(std::chrono::duration<double>(delay).count());
        lock.lock();
    } else {
        wakeSignal_.wait_for(lock, delay, [this] { return wakeRequested_; });
    }
    sleeping_ = false;
}
