#include "platform/graphics/PixelBufferPool.h"

#include <cstdlib>
#include <cstring>

#include "platform/foundation/NSLog.h"

namespace {

constexpr size_t kAlignment = 64;

// Smaller blocks come from the C library's own free lists, which reuse them anyway.
constexpr size_t kSmallestPooledBlock = 256 * 1024;

// Enough for the few full-screen bitmaps that one effect or one stroke has in flight at once, on the
// largest screen (a tablet at scale 2 is about 12.6 MB a bitmap), without holding on to much more.
constexpr size_t kMostIdleBytes = 96 * 1024 * 1024;
constexpr size_t kMostIdleBlocks = 8;

size_t roundedUp(size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

PixelBufferPool& PixelBufferPool::shared() {
    // Never destroyed, so that bitmaps released while the process exits still find it.
    static auto* pool = new PixelBufferPool;
    return *pool;
}

PixelBufferPool::~PixelBufferPool() {
    for (const Block& block : idle_) std::free(block.memory);
}

void* PixelBufferPool::acquire(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - kAlignment) return nullptr;
    bytes = roundedUp(bytes);
    {
        const std::lock_guard lock(mutex_);
        // The newest block of the size is the likeliest to be in the caches still.
        for (auto block = idle_.rbegin(); block != idle_.rend(); ++block) {
            if (block->bytes != bytes) continue;
            void* memory = block->memory;
            idleBytes_ -= bytes;
            idle_.erase(std::next(block).base());
            lent_.emplace(memory, bytes);
            return memory;
        }
    }
    void* memory = std::aligned_alloc(kAlignment, bytes);
    if (!memory) return nullptr;
    const std::lock_guard lock(mutex_);
    lent_.emplace(memory, bytes);
    return memory;
}

void* PixelBufferPool::acquireZeroed(size_t bytes) {
    void* memory = acquire(bytes);
    if (memory) std::memset(memory, 0, bytes);
    return memory;
}

void PixelBufferPool::release(void* memory) {
    if (!memory) return;
    std::unique_lock lock(mutex_);
    const auto lent = lent_.find(memory);
    if (lent == lent_.end()) {
        NSLog("fatal error: PixelBufferPool was given back memory it never lent");
        std::abort();
    }
    const size_t bytes = lent->second;
    lent_.erase(lent);
    if (bytes < kSmallestPooledBlock || bytes > kMostIdleBytes) {
        lock.unlock();
        std::free(memory);
        return;
    }
    idle_.push_back({memory, bytes});
    idleBytes_ += bytes;
    std::deque<Block> evicted;
    while (idleBytes_ > kMostIdleBytes || idle_.size() > kMostIdleBlocks) {
        evicted.push_back(idle_.front());
        idleBytes_ -= idle_.front().bytes;
        idle_.pop_front();
    }
    lock.unlock();
    for (const Block& block : evicted) std::free(block.memory);
}

void PixelBufferPool::releaseToSharedPool(void*, void* memory) { shared().release(memory); }

size_t PixelBufferPool::idleBytes() const {
    const std::lock_guard lock(mutex_);
    return idleBytes_;
}

size_t PixelBufferPool::idleBlocks() const {
    const std::lock_guard lock(mutex_);
    return idle_.size();
}
