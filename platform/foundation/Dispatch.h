#pragma once

#include <cstdint>
#include <functional>

// The platform's dispatch calls, reduced to what the program uses: one queue, the main queue,
// served by NSRunLoop::main(). Any thread may submit to it; the blocks run on the main thread.

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;
using dispatch_block_t = std::function<void()>;

// A point in time on Clock's scale, in nanoseconds; DISPATCH_TIME_NOW stands for "when asked".
using dispatch_time_t = uint64_t;
inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr uint64_t NSEC_PER_SEC = 1'000'000'000ull;

dispatch_queue_t dispatch_get_main_queue();
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds);
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block);
