#pragma once

#include <cstdint>
#include <functional>

// The platform's dispatch calls, reduced to what the program uses: the main queue, served by
// NSRunLoop::main(), whose blocks run on the main thread, and the global queue for slow work
// (printing, sending mail), whose blocks each run on a thread of their own. Any thread may submit
// to either.

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;
using dispatch_block_t = std::function<void()>;

// A point in time on Clock's scale, in nanoseconds; DISPATCH_TIME_NOW stands for "when asked".
using dispatch_time_t = uint64_t;
inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr uint64_t NSEC_PER_SEC = 1'000'000'000ull;

dispatch_queue_t dispatch_get_main_queue();
// The queue for work that must not hold up the main thread. Its blocks report back with
// dispatch_async on the main queue. The identifier (a quality-of-service class) and the flags are
// accepted for the platform's sake and change nothing.
dispatch_queue_t dispatch_get_global_queue(long identifier, unsigned long flags);
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds);
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block);
