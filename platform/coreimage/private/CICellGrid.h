#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/coreimage/private/CIPixelMath.h"

// The jittered grid under the crystallize and pointillize filters: square cells of a side laid from
// the centre, one seed in each, and for every pixel the nearest seed among the 3 x 3 cells around
// its own. Ties go to the first seed in rows j-1, j, j+1 and, within a row, columns i-1, i, i+1.
//
// Positions are fixed point (kCISubpixels to a pixel) with y up, so distances are exact integers
// and every routine that looks for the nearest seed finds the same one.
class CICellGrid {
public:
    struct Point {
        int64_t x;
        int64_t y;
    };
    struct Nearest {
        Point seed;
        int64_t squaredDistance;
    };

    // Where a seed lies from its cell's corner, given the cell's side and its jitter (u, v), each a
    // 16-bit fraction of one.
    using SeedPlacement = Point (*)(int64_t side, uint32_t u, uint32_t v);

    CICellGrid(double centreX, double centreY, double side, SeedPlacement placement);

    // The jitter of cell (i, j): u in the low 16 bits, v in the high ones.
    static uint32_t jitter(int64_t i, int64_t j);
    Point seed(int64_t i, int64_t j) const;
    static Point pixelCentre(size_t column, size_t row, size_t height) {
        return {static_cast<int64_t>(column) * kCISubpixels + kCISubpixels / 2,
                static_cast<int64_t>(height - row) * kCISubpixels - kCISubpixels / 2};
    }
    int64_t cellX(int64_t x) const;
    int64_t cellY(int64_t y) const;

    // The pixel that holds a point, clamped to the picture.
    static size_t columnUnder(int64_t x, size_t width) { return CIClampIndex(CIFloorDiv(x, kCISubpixels), width); }
    static size_t rowUnder(int64_t y, size_t height) {
        return CIClampIndex(static_cast<int64_t>(height) - 1 - CIFloorDiv(y, kCISubpixels), height);
    }

    // The plain search: all nine candidates tried in order for one point.
    Nearest nearestByTrial(Point point) const;

    // The fast search, one row of pixels at a time. It keeps the seeds of the current row of cells
    // and, for the pixels of each cell in it, the candidates that can win there: a candidate farther
    // than another everywhere on the cell is dropped, so that only two or three remain. Along a row,
    // the difference between the squared distances to two seeds grows by the same step from pixel
    // to pixel, so the place where another candidate takes over from the nearest follows from one
    // division, and the pixels up to it need no comparison at all. Dropped candidates could never
    // win or tie, and a takeover counts ties in the same order as the plain search, so it finds
    // exactly what the plain search finds.
    class RowSearch {
    public:
        RowSearch(const CICellGrid& grid, size_t width, size_t height);

        // Writes out[column] = pick(ink(seed), squared distance, column) for every pixel of the row,
        // seed being the pixel's nearest. ink runs once per seed and row of cells, not per pixel.
        template <typename Ink, typename Pick>
        void shadeRow(size_t row, uint32_t* out, const Ink& ink, const Pick& pick);

    private:
        // The pixels of a row that lie in the same cell, with the candidates that can win there, in
        // tie order, and their squared vertical distances from the current row.
        struct Run {
            size_t begin;
            size_t end;
            size_t count;
            Point seeds[9];
            size_t slots[9];
            int64_t vertical[9];
        };
        // The nearest candidate of the run at x, ties to the first.
        static size_t nearestAt(const Run& run, int64_t x);
        // How many pixels from the one at x on, at most limit, keep the candidate best as nearest.
        static size_t stretchOf(const Run& run, size_t best, int64_t x, size_t limit);
        int64_t beginRow(size_t row);
        // The runs of a row in cell row j, with the candidates that can win anywhere in their cells.
        void buildRuns(int64_t j);
        void loadSeeds(int64_t j);

        const CICellGrid& grid_;
        size_t width_;
        size_t height_;
        int64_t firstCell_;
        std::vector<Point> seeds_;
        std::vector<Run> runs_;
        // The inks of seeds_, once shadeRow has been given the means to find them.
        std::vector<uint32_t> inks_;
        bool inksStale_ = true;
        int64_t loadedRow_ = 0;
        bool loaded_ = false;
    };

private:
    int64_t cx_;
    int64_t cy_;
    int64_t side_;
    SeedPlacement placement_;
};

template <typename Ink, typename Pick>
void CICellGrid::RowSearch::shadeRow(size_t row, uint32_t* out, const Ink& ink, const Pick& pick) {
    const int64_t y = beginRow(row);
    if (inksStale_) {
        for (size_t slot = 0; slot < seeds_.size(); ++slot) inks_[slot] = ink(seeds_[slot]);
        inksStale_ = false;
    }
    for (Run& run : runs_) {
        uint32_t inks[9];
        for (size_t k = 0; k < run.count; ++k) {
            const int64_t dy = y - run.seeds[k].y;
            run.vertical[k] = dy * dy;
            inks[k] = inks_[run.slots[k]];
        }
        for (size_t c = run.begin; c < run.end;) {
            const int64_t x = pixelCentre(c, row, height_).x;
            const size_t best = nearestAt(run, x);
            const size_t end = c + stretchOf(run, best, x, run.end - c);
            const uint32_t bestInk = inks[best];
            const int64_t seedX = run.seeds[best].x;
            const int64_t vertical = run.vertical[best];
            for (; c < end; ++c) {
                const int64_t dx = pixelCentre(c, row, height_).x - seedX;
                out[c] = pick(bestInk, dx * dx + vertical, c);
            }
        }
    }
}
