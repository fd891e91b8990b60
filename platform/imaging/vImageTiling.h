#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageWorkerPool.h"

// How the kernels split a destination into horizontal bands of rows, one per thread. Each band is
// computed on its own from the source, so the result is the same bytes for any number of bands.

struct vImageRowRange {
    uint64_t begin;
    uint64_t end;
};

// The number of bands a pass over dest runs in: one with kvImageDoNotTile, for images too small to
// repay waking the threads, and on single-threaded machines; otherwise one per thread, as long as
// each band keeps enough rows to be worth its start-up.
size_t vImageTileCount(const vImage_Buffer& dest, vImage_Flags flags);

// The rows of band tile out of count bands over height rows; the bands differ by at most one row.
vImageRowRange vImageTileRows(uint64_t height, size_t tile, size_t count);

// Calls work(tile, rows) for each of count bands over height rows and returns when all are done,
// running them on the worker pool when there is more than one.
template <typename Work>
void vImageForEachTile(uint64_t height, size_t count, const Work& work) {
    if (count <= 1) {
        work(size_t{0}, vImageRowRange{0, height});
        return;
    }
    struct Context {
        const Work& work;
        uint64_t height;
        size_t count;
    } context{work, height, count};
    vImageWorkerPool::shared().run(
        count,
        [](void* opaque, size_t tile) {
            const Context& tiles = *static_cast<const Context*>(opaque);
            tiles.work(tile, vImageTileRows(tiles.height, tile, tiles.count));
        },
        &context);
}

// Calls work(source row, destination row, width) for every row of a pass that maps each source
// pixel to the destination pixel in the same place, in as many bands as vImageTileCount gives.
template <typename RowWork>
void vImageForEachRow(const vImage_Buffer& src, const vImage_Buffer& dest, vImage_Flags flags, const RowWork& work) {
    vImageForEachTile(dest.height, vImageTileCount(dest, flags), [&](size_t, vImageRowRange rows) {
        for (uint64_t y = rows.begin; y < rows.end; ++y) {
            work(static_cast<const uint8_t*>(src.data) + y * src.rowBytes,
                 static_cast<uint8_t*>(dest.data) + y * dest.rowBytes, dest.width);
        }
    });
}
