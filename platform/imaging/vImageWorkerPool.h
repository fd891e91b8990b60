#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The few threads the pixel kernels spread a large image over. The pool is private to the imaging
// module: it starts on first use and its threads are joined when the process exits, so none of them
// outlives the memory it works in.
class vImageWorkerPool {
public:
    // How many threads run a job, the calling thread included: the processors this process may run
    // on, at least 1. Asking does not start the pool.
    static size_t threadCount();

    // The process's pool, started the first time it is asked for.
    static vImageWorkerPool& shared();

    ~vImageWorkerPool();
    vImageWorkerPool(const vImageWorkerPool&) = delete;
    vImageWorkerPool& operator=(const vImageWorkerPool&) = delete;

    // Calls task(context, index) once for every index below count, on the workers and on the calling
    // thread, and returns when every call has returned. The task must not throw. Several threads may
    // run jobs at once; the calling thread always takes part, so a job finishes even when every
    // worker is busy with someone else's.
    void run(size_t count, void (*task)(void* context, size_t index), void* context);

private:
    // A job lives on its caller's stack until its last index has finished; everything about it is
    // read and written under mutex_.
    struct Job {
        void (*task)(void*, size_t);
        void* context;
        size_t count;
        size_t next = 0;
        size_t unfinished;
    };

    explicit vImageWorkerPool(size_t workers);

    void work();
    void runNextIndex(std::unique_lock<std::mutex>& lock, Job& job);

    std::mutex mutex_;
    std::condition_variable jobArrived_;
    std::condition_variable indexFinished_;
    std::deque<Job*> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
