#include "platform/coreimage/private/CICellGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/coreimage/private/CIPixelMath.h"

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

int64_t CICellGrid::cellX(int64_t x) const { return CIFloorDiv(x - cx_, side_); }
int64_t CICellGrid::cellY(int64_t y) const { return CIFloorDiv(y - cy_, side_); }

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
    inks_.resize(seeds_.size());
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
    inksStale_ = true;
    buildRuns(j);
}

int64_t CICellGrid::RowSearch::beginRow(size_t row) {
    const int64_t y = pixelCentre(0, row, height_).y;
    loadSeeds(grid_.cellY(y));
    return y;
}

void CICellGrid::RowSearch::buildRuns(int64_t j) {
    const size_t columns = seeds_.size() / 3;
    // Every pixel centre of the row of cells lies between these heights.
    const int64_t lowY = grid_.cy_ + j * grid_.side_;
    const int64_t highY = lowY + grid_.side_ - 1;
    const auto squared = [](int64_t value) { return value * value; };
    runs_.clear();
    int64_t i = grid_.cellX(pixelCentre(0, 0, height_).x) - 1;
    for (size_t column = 0; column < width_;) {
        Run run{};
        run.begin = column;
        const int64_t firstX = pixelCentre(column, 0, height_).x;
        // A cell at least a pixel wide holds at least one pixel centre, so the run after one in
        // cell i lies in cell i + 1 and needs no division to find.
        i = grid_.side_ >= kCISubpixels ? i + 1 : grid_.cellX(firstX);
        // The pixels whose centres lie in cell column i; the cell's right edge is the first x beyond it.
        const int64_t edge = grid_.cx_ + (i + 1) * grid_.side_;
        const auto beyond = static_cast<size_t>((edge - kCISubpixels / 2 + kCISubpixels - 1) / kCISubpixels);
        run.end = std::min(std::max(beyond, column + 1), width_);
        const int64_t lastX = pixelCentre(run.end - 1, 0, height_).x;

        // The nine candidates in tie order, each with the nearest and farthest it can be on the cell.
        size_t slots[9];
        int64_t lowest[9];
        int64_t bestHighest = 0;
        for (size_t k = 0; k < 9; ++k) {
            slots[k] = (k / 3) * columns + static_cast<size_t>(i - 1 - firstCell_) + k % 3;
            const Point seed = seeds_[slots[k]];
            lowest[k] = squared(std::clamp(seed.x, firstX, lastX) - seed.x) + squared(std::clamp(seed.y, lowY, highY) - seed.y);
            const int64_t highest = squared(std::max(std::abs(firstX - seed.x), std::abs(lastX - seed.x))) +
                                    squared(std::max(std::abs(lowY - seed.y), std::abs(highY - seed.y)));
            if (k == 0 || highest < bestHighest) bestHighest = highest;
        }
        for (size_t k = 0; k < 9; ++k) {
            if (lowest[k] > bestHighest) continue;
            run.seeds[run.count] = seeds_[slots[k]];
            run.slots[run.count] = slots[k];
            ++run.count;
        }
        runs_.push_back(run);
        column = run.end;
    }
}

size_t CICellGrid::RowSearch::nearestAt(const Run& run, int64_t x) {
    size_t best = 0;
    int64_t bestDistance = (x - run.seeds[0].x) * (x - run.seeds[0].x) + run.vertical[0];
    for (size_t k = 1; k < run.count; ++k) {
        const int64_t dx = x - run.seeds[k].x;
        const int64_t distance = dx * dx + run.vertical[k];
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    return best;
}

size_t CICellGrid::RowSearch::stretchOf(const Run& run, size_t best, int64_t x, size_t limit) {
    const int64_t bestDx = x - run.seeds[best].x;
    const int64_t bestDistance = bestDx * bestDx + run.vertical[best];
    auto stretch = static_cast<int64_t>(limit);
    for (size_t k = 0; k < run.count; ++k) {
        if (k == best) continue;
        // How much farther candidate k is than the nearest at x, and how that changes per pixel:
        // (d + s)^2 - (e + s)^2 = d^2 - e^2 + 2 s (d - e) for a step s of one pixel.
        const int64_t dx = x - run.seeds[k].x;
        const int64_t lead = dx * dx + run.vertical[k] - bestDistance;
        const int64_t step = 2 * kCISubpixels * (dx - bestDx);
        // Candidate k takes over at the first pixel n where lead + n step drops below zero, or
        // reaches it when k comes first in the order of ties.
        if (step >= 0 || lead + step * (stretch - 1) > 0 || (lead + step * (stretch - 1) == 0 && k > best)) continue;
        const int64_t takeover = k < best ? (lead - step - 1) / -step : lead / -step + 1;
        stretch = std::min(stretch, takeover);
    }
    return static_cast<size_t>(stretch);
}
