#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/InstructionSetArgument.h"
#include "platform/imaging/vImage.h"
#include "platform/imaging/vImageInstructionSet.h"

// The blur routine's passes over a full-screen picture of the tall phone (375 x 812 points at 3x),
// with the AVX2 loops and the portable ones.

namespace {

constexpr vImagePixelCount kWidth = 1125;
constexpr vImagePixelCount kHeight = 2436;

// A buffer of random pixels, freed when it goes away.
class NoiseBuffer {
public:
    NoiseBuffer() {
        vImageBuffer_Init(&buffer_, kHeight, kWidth, 32, kvImageNoFlags);
        std::mt19937 random(7);
        auto* bytes = static_cast<uint8_t*>(buffer_.data);
        for (size_t i = 0; i < buffer_.rowBytes * buffer_.height; ++i) bytes[i] = static_cast<uint8_t>(random());
    }
    ~NoiseBuffer() { std::free(buffer_.data); }
    NoiseBuffer(const NoiseBuffer&) = delete;
    NoiseBuffer& operator=(const NoiseBuffer&) = delete;

    const vImage_Buffer* get() const { return &buffer_; }

private:
    vImage_Buffer buffer_{};
};

void boxConvolvePass(benchmark::State& state, vImage_Flags flags) {
    const auto kernel = static_cast<uint32_t>(state.range(0));
    const vImageInstructionSetLimit limit(InstructionSetOf(state, 1));
    const NoiseBuffer src;
    const NoiseBuffer dest;
    flags |= kvImageEdgeExtend;
    const vImage_Error scratchBytes = vImageBoxConvolve_ARGB8888(src.get(), dest.get(), nullptr, 0, 0, kernel, kernel,
                                                                 nullptr, flags | kvImageGetTempBufferSize);
    void* scratch = std::malloc(static_cast<size_t>(scratchBytes));
    for (auto _ : state) {
        vImageBoxConvolve_ARGB8888(src.get(), dest.get(), scratch, 0, 0, kernel, kernel, nullptr, flags);
        benchmark::ClobberMemory();
    }
    std::free(scratch);
}

// The light effect's three passes of one box size, run together row by row.
void boxConvolveThreeTimes(benchmark::State& state, vImage_Flags flags) {
    const auto kernel = static_cast<uint32_t>(state.range(0));
    const vImageInstructionSetLimit limit(InstructionSetOf(state, 1));
    const NoiseBuffer src;
    const NoiseBuffer dest;
    for (auto _ : state) {
        vImageBoxConvolveThreeTimes_ARGB8888(src.get(), dest.get(), kernel, kernel, nullptr, nullptr,
                                             flags | kvImageEdgeExtend);
        benchmark::ClobberMemory();
    }
}

// A saturation boost by 1.8, the kind of colour matrix the blur ends with, in 1/256ths.
void matrixMultiplyPass(benchmark::State& state, vImage_Flags flags) {
    const vImageInstructionSetLimit limit(InstructionSetOf(state, 0));
    const NoiseBuffer src;
    const NoiseBuffer dest;
    const int16_t matrix[16] = {
        446, -15, -15, 0,  //
        -146, 315, -146, 0,  //
        -44, -44, 417, 0,  //
        0, 0, 0, 256,
    };
    for (auto _ : state) {
        vImageMatrixMultiply_ARGB8888(src.get(), dest.get(), matrix, 256, nullptr, nullptr, flags);
        benchmark::ClobberMemory();
    }
}

// The light effect's white veil at alpha 0.3 laid over the picture in place.
void tintPass(benchmark::State& state, vImage_Flags flags) {
    const vImageInstructionSetLimit limit(InstructionSetOf(state, 0));
    const NoiseBuffer picture;
    const uint8_t veil[4] = {76, 76, 76, 76};
    for (auto _ : state) {
        vImageTint_ARGB8888(picture.get(), picture.get(), veil, true, flags);
        benchmark::ClobberMemory();
    }
}

// Each pass on one core, and split over the worker threads as callers get it by default. Both are
// timed by the wall clock, since the calling thread's own time leaves out the workers.
void BoxConvolvePass(benchmark::State& state) { boxConvolvePass(state, kvImageDoNotTile); }
void BoxConvolvePassTiled(benchmark::State& state) { boxConvolvePass(state, kvImageNoFlags); }
void BoxConvolveThreeTimes(benchmark::State& state) { boxConvolveThreeTimes(state, kvImageDoNotTile); }
void BoxConvolveThreeTimesTiled(benchmark::State& state) { boxConvolveThreeTimes(state, kvImageNoFlags); }
void MatrixMultiplyPass(benchmark::State& state) { matrixMultiplyPass(state, kvImageDoNotTile); }
void MatrixMultiplyPassTiled(benchmark::State& state) { matrixMultiplyPass(state, kvImageNoFlags); }
void TintPass(benchmark::State& state) { tintPass(state, kvImageDoNotTile); }
void TintPassTiled(benchmark::State& state) { tintPass(state, kvImageNoFlags); }

const std::vector<int64_t> kInstructionSets{InstructionSetArgument(vImageInstructionSet::avx2),
                                            InstructionSetArgument(vImageInstructionSet::portable)};

BENCHMARK(BoxConvolvePass)->ArgNames({"kernel", "instructions"})->ArgsProduct({{35, 3}, kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BoxConvolvePassTiled)->ArgNames({"kernel", "instructions"})->ArgsProduct({{35, 3}, kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BoxConvolveThreeTimes)->ArgNames({"kernel", "instructions"})->ArgsProduct({{35}, kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BoxConvolveThreeTimesTiled)->ArgNames({"kernel", "instructions"})->ArgsProduct({{35}, kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MatrixMultiplyPass)->ArgName("instructions")->ArgsProduct({kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MatrixMultiplyPassTiled)->ArgName("instructions")->ArgsProduct({kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TintPass)->ArgName("instructions")->ArgsProduct({kInstructionSets})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TintPassTiled)->ArgName("instructions")->ArgsProduct({kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
