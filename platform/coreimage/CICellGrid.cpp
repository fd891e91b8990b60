#include "platform/coreimage/CICellGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/coreimage/CIPixelMath.h"

namespace {

uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

int64_t toFixed(double value) { return std::llround(value * static_cast<double>(kCISubpixels)); }

}  // namespace

CICellGrid::CICellGrid(double centreX, double centreY, double side, SeedPlacement placement)
    : cx_(toFixed(centreX)), cy_(toFixed(centreY)), side_(std::max<int64_t>(toFixed(side), 1)), placement_(placement) {}

uint32_t CICellGrid::jitter(int64_t i, int64_t j) {
    return mix(static_cast<uint32_t>(i) * 0x8da6b343u ^ static_cast<uint32_t>(j) * 0xd8163841u);
}

CICellGrid::Point CICellGrid::seed(int64_t i, int64_t j) const {
    const uint32_t h = jitter(i, j);
    const Point offset = placement_(side_, h & 0xffff, h >> 16);
    return {cx_ + i * side_ + offset.x, cy_ + j * side_ + offset.y};
}

CICellGrid::Point CICellGrid::pixelCentre(size_t column, size_t row, size_t height) {
    return {static_cast<int64_t>(column) * kCISubpixels + kCISubpixels / 2,
            static_cast<int64_t>(height - row) * kCISubpixels - kCISubpixels / 2};
}

int64_t CICellGrid::cellX(int64_t x) const { return CIFloorDiv(x - cx_, side_); }
int64_t CICellGrid::cellY(int64_t y) const { return CIFloorDiv(y - cy_, side_); }

size_t CICellGrid::columnUnder(int64_t x, size_t width) { return CIClampIndex(CIFloorDiv(x, kCISubpixels), width); }

size_t CICellGrid::rowUnder(int64_t y, size_t height) {
    return CIClampIndex(static_cast<int64_t>(height) - 1 - CIFloorDiv(y, kCISubpixels), height);
}

CICellGrid::Nearest CICellGrid::nearestByTrial(Point point) const {
    const int64_t i = cellX(point.x);
    const int64_t j = cellY(point.y);
    Nearest best{};
    bool found = false;
    for (int64_t row = j - 1; row <= j + 1; ++row) {
        for (int64_t column = i - 1; column <= i + 1; ++column) {
            const Point s = seed(column, row);
            const int64_t dx = point.x - s.x;
            const int64_t dy = point.y - s.y;
            const int64_t distance = dx * dx + dy * dy;
            if (!found || distance < best.squaredDistance) best = {s, distance};
            found = true;
        }
    }
    return best;
}

CICellGrid::RowSearch::RowSearch(const CICellGrid& grid, size_t width, size_t height)
    : grid_(grid), width_(width), height_(height), firstCell_(grid.cellX(pixelCentre(0, 0, height).x) - 1) {
    const int64_t lastCell = grid.cellX(pixelCentre(width - 1, 0, height).x) + 1;
    seeds_.resize(static_cast<size_t>(lastCell - firstCell_ + 1) * 3);
}

// Keeps the seeds of cell rows j-1, j and j+1 for every cell column the picture's width touches,
// so that rows of pixels in the same row of cells hash nothing again.
void CICellGrid::RowSearch::loadSeeds(int64_t j) {
    if (loaded_ && loadedRow_ == j) return;
    const size_t columns = seeds_.size() / 3;
    for (size_t dj = 0; dj < 3; ++dj) {
        for (size_t column = 0; column < columns; ++column) {
            seeds_[dj * columns + column] = grid_.seed(firstCell_ + static_cast<int64_t>(column), j - 1 + static_cast<int64_t>(dj));
        }
    }
    loadedRow_ = j;
    loaded_ = true;
}

int64_t CICellGrid::RowSearch::beginRow(size_t row) {
    const int64_t y = pixelCentre(0, row, height_).y;
    loadSeeds(grid_.cellY(y));
    return y;
}

void CICellGrid::RowSearch::runFrom(size_t column, int64_t y, Run& run) const {
    const size_t columns = seeds_.size() / 3;
    const int64_t firstX = pixelCentre(column, 0, height_).x;
    const int64_t i = grid_.cellX(firstX);
    // The pixels whose centres lie in cell column i; the cell's right edge is the first x beyond it.
    const int64_t edge = grid_.cx_ + (i + 1) * grid_.side_;
    const auto beyond = static_cast<size_t>((edge - kCISubpixels / 2 + kCISubpixels - 1) / kCISubpixels);
    run.end = std::min(std::max(beyond, column + 1), width_);
    const int64_t lastX = pixelCentre(run.end - 1, 0, height_).x;

    // The nine candidates in tie order, each with the nearest and farthest it can be on the run.
    Point candidates[9];
    int64_t vertical[9];
    int64_t lowest[9];
    int64_t bestHighest = 0;
    for (size_t k = 0; k < 9; ++k) {
        const size_t slot = static_cast<size_t>(i - 1 - firstCell_) + k % 3;
        candidates[k] = seeds_[(k / 3) * columns + slot];
        const int64_t dy = y - candidates[k].y;
        vertical[k] = dy * dy;
        const int64_t nearX = std::clamp(candidates[k].x, firstX, lastX) - candidates[k].x;
        const int64_t farX = std::max(std::abs(firstX - candidates[k].x), std::abs(lastX - candidates[k].x));
        lowest[k] = nearX * nearX + vertical[k];
        const int64_t highest = farX * farX + vertical[k];
        if (k == 0 || highest < bestHighest) bestHighest = highest;
    }
    run.count = 0;
    for (size_t k = 0; k < 9; ++k) {
        if (lowest[k] > bestHighest) continue;
        run.seeds[run.count] = candidates[k];
        run.vertical[run.count] = vertical[k];
        ++run.count;
    }
}
