#include "platform/foundation/DispatchBackgroundQueue.h"

#include <algorithm>

namespace {

// Slow work here waits on other programs and the network more than on the processor, so a few
// more workers than cores would not help and fewer would let one stalled job hold up the rest.
size_t workerLimit() { return std::max(2u, std::thread::hardware_concurrency()); }

}  // namespace

DispatchBackgroundQueue& DispatchBackgroundQueue::shared() {
    static DispatchBackgroundQueue queue;
    return queue;
}

void DispatchBackgroundQueue::submit(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
    if (idleWorkers_ == 0 && workers_.size() < workerLimit()) {
        workers_.emplace_back([this] { work(); });
    } else {
        available_.notify_one();
    }
}

void DispatchBackgroundQueue::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idleWorkers_;
        available_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
        --idleWorkers_;
        if (stopping_) return;
        std::function<void()> block = std::move(blocks_.front());
        blocks_.pop_front();
        lock.unlock();
        block();
        block = nullptr;
        lock.lock();
    }
}

DispatchBackgroundQueue::~DispatchBackgroundQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    available_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}
