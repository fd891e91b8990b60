#pragma once

#include <cstdint>
#include <functional>

// The platform's dispatch calls, reduced to what the program uses: the main queue, served by
// NSRunLoop::main(), whose blocks run on the main thread; and one background queue for slow work
// (printing, sending), whose blocks run on worker threads, several at once, and hand their results
// back with dispatch_async(dispatch_get_main_queue(), ...). Any thread may submit to either.

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;
using dispatch_block_t = std::function<void()>;

// A point in time on Clock's scale, in nanoseconds; DISPATCH_TIME_NOW stands for "when asked".
using dispatch_time_t = uint64_t;
inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr uint64_t NSEC_PER_SEC = 1'000'000'000ull;

dispatch_queue_t dispatch_get_main_queue();
// Every priority answers the same background queue; flags must be 0.
inline constexpr long DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;
dispatch_queue_t dispatch_get_global_queue(long identifier, unsigned long flags);
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds);
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
// Blocks on the background queue run as soon as a worker is free; dispatch_after takes the main
// queue only.
void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block);
