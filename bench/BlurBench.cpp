#include <benchmark/benchmark.h>

#include <sched.h>

#include <optional>
#include <random>
#include <vector>

#include "bench/InstructionSetArgument.h"
#include "editor/UIImageEffects.h"
#include "platform/imaging/vImageInstructionSet.h"

namespace {

UIImagePtr noisyOpaquePicture(CGSize points, CGFloat scale) {
    const auto width = static_cast<size_t>(points.width * scale);
    const auto height = static_cast<size_t>(points.height * scale);
    auto bitmap = CGImage::create(width, height, kOpaqueBGRA);
    std::mt19937 random(1);
    uint8_t* pixels = bitmap->mutableData();
    for (size_t i = 0; i < bitmap->bytesPerRow() * height; ++i) pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
    return UIImage::imageWithCGImage(bitmap, scale);
}

// Pins the calling thread to the processor it is on for as long as it lives. The imaging passes
// split their work over as many threads as the caller may run on, so this makes them run on one
// core, as a pinned process would.
class PinnedToOneCore {
public:
    PinnedToOneCore() {
        sched_getaffinity(0, sizeof original_, &original_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~PinnedToOneCore() { sched_setaffinity(0, sizeof original_, &original_); }
    PinnedToOneCore(const PinnedToOneCore&) = delete;
    PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

private:
    cpu_set_t original_;
};

void lightEffect(benchmark::State& state, CGSize points, int32_t radius) {
    const vImageInstructionSetLimit limit(InstructionSetOf(state, 1));
    const UIImagePtr picture = noisyOpaquePicture(points, 3);
    const auto tint = UIColor::colorWithWhite(1.0, 0.3);
    std::optional<PinnedToOneCore> pinned;
    if (state.range(0) == 1) pinned.emplace();
    for (auto _ : state) benchmark::DoNotOptimize(UIImageEffects::imageByApplyingLightEffectToImage(picture, tint, radius));
}

void BM_LightEffectFullScreenRadius12(benchmark::State& state) { lightEffect(state, {375, 812}, 12); }
void BM_LightEffectThumbnailRadius2(benchmark::State& state) { lightEffect(state, {50, 68}, 2); }

}  // namespace

// oneCore 1: on one core; 0: on the worker threads, as the screens get it. Wall time either way,
// since the calling thread's processor time leaves out the workers. The passes run with their AVX2
// loops and with the portable ones.
const std::vector<int64_t> kInstructionSets{InstructionSetArgument(vImageInstructionSet::avx2),
                                            InstructionSetArgument(vImageInstructionSet::portable)};
BENCHMARK(BM_LightEffectFullScreenRadius12)->ArgNames({"oneCore", "instructions"})->ArgsProduct({{1, 0}, kInstructionSets})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LightEffectThumbnailRadius2)->ArgNames({"oneCore", "instructions"})->ArgsProduct({{1, 0}, kInstructionSets})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
