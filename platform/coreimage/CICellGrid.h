#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    static Point pixelCentre(size_t column, size_t row, size_t height);
    int64_t cellX(int64_t x) const;
    int64_t cellY(int64_t y) const;

    // The pixel that holds a point, clamped to the picture.
    static size_t columnUnder(int64_t x, size_t width);
    static size_t rowUnder(int64_t y, size_t height);

    // The plain search: all nine candidates tried in order for one point.
    Nearest nearestByTrial(Point point) const;

    // The fast search, one row of pixels at a time. It keeps the seeds of the current row of cells,
    // and for each run of pixels in one cell it drops the candidates that are farther than another
    // candidate everywhere on the run, so that only two or three are tried per pixel. Dropped
    // candidates could never win or tie, so it finds exactly what the plain search finds.
    class RowSearch {
    public:
        RowSearch(const CICellGrid& grid, size_t width, size_t height);

        // Writes out[column] = pick(ink(seed), squared distance, column) for every pixel of the row,
        // seed being the pixel's nearest. ink runs once per candidate of a run, not per pixel.
        template <typename Ink, typename Pick>
        void shadeRow(size_t row, uint32_t* out, const Ink& ink, const Pick& pick);

    private:
        // The pixels from one column on that lie in the same cell, with the candidates that can win
        // there, in tie order.
        struct Run {
            size_t end;
            size_t count;
            Point seeds[9];
            int64_t vertical[9];
        };
        int64_t beginRow(size_t row);
        void runFrom(size_t column, int64_t y, Run& run) const;
        void loadSeeds(int64_t j);

        const CICellGrid& grid_;
        size_t width_;
        size_t height_;
        int64_t firstCell_;
        std::vector<Point> seeds_;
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
    Run run;
    for (size_t column = 0; column < width_; column = run.end) {
        runFrom(column, y, run);
        uint32_t inks[9];
        for (size_t k = 0; k < run.count; ++k) inks[k] = ink(run.seeds[k]);
        for (size_t c = column; c < run.end; ++c) {
            const int64_t x = pixelCentre(c, row, height_).x;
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
            out[c] = pick(inks[best], bestDistance, c);
        }
    }
}
