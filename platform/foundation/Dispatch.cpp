#include "platform/foundation/Dispatch.h"


#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchBackgroundQueue.h"
#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSRunLoop.h"

struct dispatch_queue_s {};

namespace {

dispatch_queue_s mainQueue;
dispatch_queue_s backgroundQueue;

void checkQueue(dispatch_queue_t queue) {
    if (queue != &mainQueue) {
        fatalError("blocks can only be dispatched to the main queue");
    }
}

int64_t clockTime(dispatch_time_t when) {
    return when == DISPATCH_TIME_NOW ? Clock::nanoseconds() : static_cast<int64_t>(when);
}

}  // namespace

dispatch_queue_t dispatch_get_main_queue() { return &mainQueue; }

dispatch_queue_t dispatch_get_global_queue(long, unsigned long flags) {
    if (flags != 0) {
        fatalError("the flags of dispatch_get_global_queue must be 0");
    }
    return &backgroundQueue;
}

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds) {
    const int64_t time = clockTime(when) + deltaNanoseconds;
    return static_cast<dispatch_time_t>(time > 0 ? time : 0);
}

void dispatch_async(dispatch_queue_t queue, dispatch_block_t block) {
    if (queue == &backgroundQueue) {
        // The run loop counts the block as outstanding until it has finished, so a virtual clock
        // does not race ahead of real work whose report is still to come.
        NSRunLoop::main().beginBackgroundWork();
        DispatchBackgroundQueue::shared().submit([block = std::move(block)] {
            block();
            NSRunLoop::main().endBackgroundWork();
        });
        return;
    }
    checkQueue(queue);
    NSRunLoop::main().enqueue(Clock::nanoseconds(), std::move(block));
}

void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block) {
    checkQueue(queue);
    NSRunLoop::main().enqueue(clockTime(when), std::move(block));
}
