#include <gtest/gtest.h>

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
