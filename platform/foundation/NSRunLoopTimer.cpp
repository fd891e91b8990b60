#include "platform/foundation/NSRunLoopTimer.h"

NSRunLoopTimer::NSRunLoopTimer(int64_t intervalNanoseconds, bool repeats, Block block)
    : intervalNanoseconds_(intervalNanoseconds), repeats_(repeats), block_(std::move(block)) {}

double NSRunLoopTimer::timeInterval() const { return static_cast<double>(intervalNanoseconds_) / 1e9; }

void NSRunLoopTimer::invalidate() {
    valid_ = false;
    block_ = nullptr;
}

void NSRunLoopTimer::fire() {
    // The block may invalidate this timer, which clears block_; call a copy so the running
    // function is never the one being destroyed.
    const Block block = block_;
    if (!repeats_) invalidate();
    block(*this);
}
