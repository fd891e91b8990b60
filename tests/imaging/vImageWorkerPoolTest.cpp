#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/imaging/vImageWorkerPool.h"

namespace {

// Counts how often each index ran.
struct Tally {
    explicit Tally(size_t count) : calls(count) {}

    static void record(void* context, size_t index) { ++static_cast<Tally*>(context)->calls[index]; }

    std::vector<std::atomic<int>> calls;
};

}  // namespace

TEST(vImageWorkerPool, RunsEveryIndexOnceBeforeReturning) {
    for (const size_t count : {0u, 1u, 2u, 4u, 7u, 64u}) {
        SCOPED_TRACE(count);
        Tally tally(count);
        vImageWorkerPool::shared().run(count, Tally::record, &tally);
        for (const std::atomic<int>& calls : tally.calls) EXPECT_EQ(1, calls.load());
    }
}

// Each caller's job finishes with exactly its own indices, however the callers' jobs interleave.
TEST(vImageWorkerPool, ServesSeveralCallersAtOnce) {
    constexpr size_t kCallers = 6;
    constexpr size_t kJobsPerCaller = 200;
    constexpr size_t kIndices = 5;
    std::vector<std::thread> callers;
    std::vector<int> wrongTallies(kCallers, 0);
    for (size_t caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([caller, &wrongTallies] {
            for (size_t job = 0; job < kJobsPerCaller; ++job) {
                Tally tally(kIndices);
                vImageWorkerPool::shared().run(kIndices, Tally::record, &tally);
                for (const std::atomic<int>& calls : tally.calls) wrongTallies[caller] += calls.load() != 1;
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(std::vector<int>(kCallers, 0), wrongTallies);
}

// A process pinned to some of the machine's processors gets a thread for each of those and no more,
// so a pinned run does not pay for threads that can only take turns.
TEST(vImageWorkerPool, CountsTheProcessorsTheProcessMayUse) {
    cpu_set_t original;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof original, &original));
    int firstAllowed = 0;
    while (!CPU_ISSET(firstAllowed, &original)) ++firstAllowed;
    EXPECT_EQ(static_cast<size_t>(CPU_COUNT(&original)), vImageWorkerPool::threadCount());

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(firstAllowed, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    const size_t pinned = vImageWorkerPool::threadCount();
    ASSERT_EQ(0, sched_setaffinity(0, sizeof original, &original));
    EXPECT_EQ(1u, pinned);
}
