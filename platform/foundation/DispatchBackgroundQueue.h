#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The workers behind dispatch_get_global_queue: a few threads, started when the first block
// arrives, that take blocks in the order they were submitted. At exit the workers finish the
// blocks they are running and leave the rest, as a process that ends does.
class DispatchBackgroundQueue {
public:
    static DispatchBackgroundQueue& shared();

    void submit(std::function<void()> block);

    ~DispatchBackgroundQueue();

private:
    DispatchBackgroundQueue() = default;
    void work();

    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> blocks_;
    std::vector<std::thread> workers_;
    size_t idleWorkers_ = 0;
    bool stopping_ = false;
};
