/*
 * Pixellates by grouping pixel centres into square blocks measured from the centre input. The fast
 * routine finds the column runs once per band. For each block row it sums the source over the
 * block, rounds each block's mean and fills the band's rows with it. The reference routine sums
 * every pixel into a map keyed by its block pair, then looks up the mean for each output pixel.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/private/CIPixelMath.h"

// Square blocks of side s laid from the centre c: every pixel takes the mean of the pixels whose
// centres share its block.

namespace {

// A run of neighbouring pixel columns (or rows) that fall in the same block.
struct Run {
    size_t begin;
    size_t end;
};

class PixellateKernel final : public CIKernel {
public:
    PixellateKernel(double centreX, double centreY, double scale) : cx_(centreX), cy_(centreY), scale_(scale) {}

    std::string name() const override { return "CIPixellate"; }

    // The block of a pixel centre along one axis. Blocks are compared as these floating values, which
    // grow (or shrink, for a negative scale) steadily along an axis, so equal values form one run.
    double columnBlock(size_t column) const { return std::floor((static_cast<double>(column) + 0.5 - cx_) / scale_); }
    // Row 0 is the bitmap's top row, centred height - 0.5 above the bottom. With height 10, cy 0
    // and scale 8, rows 0 and 1 (9.5, 8.5) fall in block 1 and rows 2 to 9 in block 0.
    double rowBlock(size_t row, size_t height) const {
        return std::floor((static_cast<double>(height - row) - 0.5 - cy_) / scale_);
    }

    void renderRows(std::span<const CIPixels> inputs, const CIMutablePixels& output, size_t rowBegin,
                    size_t rowEnd) const override {
        const CIPixels& source = inputs[0];
        // With cx 150 and scale 8, columns 0 to 5 give floor((x + 0.5 - 150) / 8) = -19, and
        // column 6 starts block -18.
        const std::vector<Run> columns = columnRuns(source.width);
        std::vector<uint64_t> sums(columns.size() * 4);
        std::vector<uint32_t> means(columns.size());
        size_t row = rowBegin;
        while (row < rowEnd) {
            // The block row that holds this row may begin above the band and end below it.
            const Run rows = rowRun(row, source.height);
            std::fill(sums.begin(), sums.end(), 0);
            for (size_t y = rows.begin; y < rows.end; ++y) addRow(source.row(y), columns, sums.data());
            for (size_t block = 0; block < columns.size(); ++block) {
                // Never zero, since each run holds at least one column and one row.
                const uint64_t count = (columns[block].end - columns[block].begin) * (rows.end - rows.begin);
                uint8_t mean[4];
                for (size_t channel = 0; channel < 4; ++channel) {
                    mean[channel] = static_cast<uint8_t>(CIRoundedMean(sums[block * 4 + channel], count));
                }
                // The four channel bytes are packed into one word, so fillRow stores a whole pixel
                // at once in the same byte order.
                std::memcpy(&means[block], mean, 4);
            }
            // Only rows inside this band are written, so bands that share a block row each compute
            // its mean but never write the same row.
            const size_t last = std::min(rows.end, rowEnd);
            for (; row < last; ++row) fillRow(output, row, columns, means);
        }
    }

    void renderReference(std::span<const CIPixels> inputs, const CIMutablePixels& output) const override {
        const CIPixels& source = inputs[0];
        using Block = std::pair<double, double>;
        std::map<Block, std::pair<std::array<uint64_t, 4>, uint64_t>> blocks;
        for (size_t y = 0; y < source.height; ++y) {
            for (size_t x = 0; x < source.width; ++x) {
                // The first time a block is seen, operator[] creates a zeroed entry for it.
                auto& [sum, count] = blocks[{columnBlock(x), rowBlock(y, source.height)}];
                for (size_t channel = 0; channel < 4; ++channel) sum[channel] += source.pixel(x, y)[channel];
                ++count;
            }
        }
        for (size_t y = 0; y < output.height; ++y) {
            for (size_t x = 0; x < output.width; ++x) {
                // Uses the source height because the output has the size of the first input, so
                // every block looked up here was filled above.
                const auto& [sum, count] = blocks.at({columnBlock(x), rowBlock(y, source.height)});
                for (size_t channel = 0; channel < 4; ++channel) {
                    output.pixel(x, y)[channel] = static_cast<uint8_t>(CIRoundedMean(sum[channel], count));
                }
            }
        }
    }

private:
    std::vector<Run> columnRuns(size_t width) const {
        std::vector<Run> runs;
        for (size_t x = 0; x < width; ++x) {
            // Each column is compared with its run's first column; block values change steadily
            // along the row, so a new value always starts a new run.
            if (runs.empty() || columnBlock(x) != columnBlock(runs.back().begin)) {
                runs.push_back({x, x + 1});
            } else {
                runs.back().end = x + 1;
            }
        }
        return runs;
    }

    Run rowRun(size_t row, size_t height) const {
        const double block = rowBlock(row, height);
        Run run{row, row + 1};
        while (run.begin > 0 && rowBlock(run.begin - 1, height) == block) --run.begin;
        while (run.end < height && rowBlock(run.end, height) == block) ++run.end;
        return run;
    }

    static void addRow(const uint8_t* row, const std::vector<Run>& columns, uint64_t* sums) {
        for (size_t block = 0; block < columns.size(); ++block) {
            // One row's sums for a block are kept in 32 bits and then added to the 64-bit totals.
            uint32_t b = 0, g = 0, r = 0, a = 0;
            for (const uint8_t* p = row + columns[block].begin * 4; p < row + columns[block].end * 4; p += 4) {
                b += p[0];
                g += p[1];
                r += p[2];
                a += p[3];
            }
            sums[block * 4] += b;
            sums[block * 4 + 1] += g;
            sums[block * 4 + 2] += r;
            sums[block * 4 + 3] += a;
        }
    }

    static void fillRow(const CIMutablePixels& output, size_t row, const std::vector<Run>& columns,
                        const std::vector<uint32_t>& means) {
        auto* pixels = reinterpret_cast<uint32_t*>(output.row(row));
        for (size_t block = 0; block < columns.size(); ++block) {
            std::fill(pixels + columns[block].begin, pixels + columns[block].end, means[block]);
        }
    }

    double cx_;
    double cy_;
    double scale_;
};

}  // namespace

const CIFilterDescription& CIPixellateDescription() {
    // The scale must lie from 1 to 2^20, so the block functions never divide by zero. The default
    // centre is (150, 150), with blocks of 8.
    static const CIFilterDescription description{
        "CIPixellate",
        {
            {kCIInputImageKey, CIFilterValueKind::image, {}},
            {kCIInputCenterKey, CIFilterValueKind::vector, CIVector::vectorWithX(150, 150), -(1 << 24), 1 << 24},
            {kCIInputScaleKey, CIFilterValueKind::number, 8.0, 1, 1 << 20},
        },
        [](const CIFilterValues& values) {
            // The values only refer to the filter's map, so the centre's components are copied
            // into the kernel here.
            const CIVector& centre = values.vector(kCIInputCenterKey);
            return std::make_shared<PixellateKernel>(centre.X(), centre.Y(), values.number(kCIInputScaleKey));
        },
    };
    return description;
}
