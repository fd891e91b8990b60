#include "platform/imaging/vImageTiling.h"

#include <algorithm>

namespace {

// Below this many destination pixels a pass takes well under a millisecond, and handing it to
// other threads costs more than it saves.
constexpr uint64_t kSmallestTiledImage = 64 * 1024;

// A box convolution band first sums up to a kernel's height of source rows before its first output
// row, so very short bands would spend most of their time getting started.
constexpr uint64_t kFewestRowsPerTile = 16;

}  // namespace

size_t vImageTileCount(const vImage_Buffer& dest, vImage_Flags flags) {
    if ((flags & kvImageDoNotTile) || dest.width == 0) return 1;
    if (dest.height < (kSmallestTiledImage - 1) / dest.width + 1) return 1;
    const uint64_t bands = std::min<uint64_t>(vImageWorkerPool::threadCount(), dest.height / kFewestRowsPerTile);
    return static_cast<size_t>(std::max<uint64_t>(bands, 1));
}

vImageRowRange vImageTileRows(uint64_t height, size_t tile, size_t count) {
    // The first height % count bands take one row more than the others.
    const uint64_t rows = height / count;
    const uint64_t longer = height % count;
    const uint64_t begin = tile * rows + std::min<uint64_t>(tile, longer);
    return {begin, begin + rows + (tile < longer ? 1 : 0)};
}
