#include "platform/imaging/vImageWorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

size_t vImageWorkerPool::threadCount() {
    // The processors this process may run on, which a pinned or containerised run narrows: more
    // threads than that would only take turns on the same cores.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<size_t>(std::max(CPU_COUNT(&allowed), 1));
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

vImageWorkerPool& vImageWorkerPool::shared() {
    static vImageWorkerPool pool(threadCount() - 1);
    return pool;
}

vImageWorkerPool::vImageWorkerPool(size_t workers) {
    // A thread that cannot be started only makes the pool smaller: the calling thread can run every
    // index of a job by itself.
    try {
        for (size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
}

vImageWorkerPool::~vImageWorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobArrived_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void vImageWorkerPool::run(size_t count, void (*task)(void*, size_t), void* context) {
    if (count == 0) return;
    Job job{task, context, count, 0, count};
    std::unique_lock lock(mutex_);
    if (count > 1 && !workers_.empty()) {
        waiting_.push_back(&job);
        jobArrived_.notify_all();
    }
    while (job.next < job.count) runNextIndex(lock, job);
    indexFinished_.wait(lock, [&job] { return job.unfinished == 0; });
}

void vImageWorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobArrived_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        runNextIndex(lock, *waiting_.front());
    }
}

void vImageWorkerPool::runNextIndex(std::unique_lock<std::mutex>& lock, Job& job) {
    const size_t index = job.next++;
    if (job.next == job.count) {
        const auto queued = std::find(waiting_.begin(), waiting_.end(), &job);
        if (queued != waiting_.end()) waiting_.erase(queued);
    }
    lock.unlock();
    job.task(job.context, index);
    lock.lock();
    // The caller may return and drop the job as soon as it sees the count reach zero, which it can
    // only do once this thread lets go of the mutex; the job is not touched after that.
    if (--job.unfinished == 0) indexFinished_.notify_all();
}
