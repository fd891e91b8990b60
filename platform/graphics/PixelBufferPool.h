#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_map>

// Memory for large bitmaps, kept for reuse. A full-screen bitmap is about 11 MB; the C library
// hands blocks that size straight back to the kernel when they are freed, so every fresh one is
// mapped again page by page, and on a virtual machine those page faults cost more than the pixel
// work itself. The pool keeps a few freed blocks and hands them out again for the same size.
//
// Thread-safe: bitmaps are released on whatever thread lets go of them last.
class PixelBufferPool {
public:
    // The process's pool.
    static PixelBufferPool& shared();

    // Memory for the given number of bytes, aligned to 64 bytes, holding whatever was there before;
    // nullptr when none can be had (or bytes is 0).
    void* acquire(size_t bytes);

    // The same, filled with zeros.
    void* acquireZeroed(size_t bytes);

    // Takes back memory from acquire; nullptr is ignored.
    void release(void* memory);

    // The same with the signature of a bitmap's release callback, so a bitmap can adopt pooled
    // memory and give it back when it goes away.
    static void releaseToSharedPool(void* info, void* memory);

    // The bytes held for reuse, and how many blocks.
    size_t idleBytes() const;
    size_t idleBlocks() const;

    PixelBufferPool() = default;
    ~PixelBufferPool();
    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

private:
    struct Block {
        void* memory;
        size_t bytes;
    };

    mutable std::mutex mutex_;
    // Sizes of the blocks handed out and not yet released.
    std::unordered_map<void*, size_t> lent_;
    // Released blocks, oldest first.
    std::deque<Block> idle_;
    size_t idleBytes_ = 0;
};
