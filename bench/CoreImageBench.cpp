#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/InstructionSetArgument.h"
#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIRenderer.h"
#include "platform/imaging/vImageInstructionSet.h"

// Each filter with the values the effect list applies, on a phone-tall screen's worth of pixels
// (1125 x 2436), rendered on the calling thread alone and in bands on the worker pool, with each
// instruction set the filter has loops for. Wall time.

namespace {

// A photo-like picture: smooth waves of colour with a little grain, so that slopes are as gentle
// as a photograph's.
CIImagePtr photoLikePicture() {
    const std::shared_ptr<CGImage> bitmap = CGImage::create(1125, 2436, kOpaqueBGRA);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (size_t y = 0; y < bitmap->height(); ++y) {
        for (size_t x = 0; x < bitmap->width(); ++x) {
            uint8_t* pixel = bitmap->mutableData() + y * bitmap->bytesPerRow() + x * 4;
            const double wave = std::sin(static_cast<double>(x) / 37) * std::cos(static_cast<double>(y) / 53);
            for (int channel = 0; channel < 3; ++channel) {
                const double value = 128 + (90 - 20 * channel) * wave + grain(random);
                pixel[channel] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
            }
            pixel[3] = 255;
        }
    }
    return CIImage::initWithCGImage(bitmap);
}

CIImagePtr appliedEffect(const std::string& name) {
    const CIImagePtr picture = photoLikePicture();
    const CIFilterPtr filter = CIFilter::filterWithName(name);
    filter->setDefaults();
    filter->setValue(picture, kCIInputImageKey);
    const CIFilterValue centre = CIVector::vectorWithX(150, 150);
    if (name == "CICrystallize") {
        filter->setValue(20, kCIInputRadiusKey);
        filter->setValue(centre, kCIInputCenterKey);
    } else if (name == "CIPointillize") {
        filter->setValue(15, kCIInputRadiusKey);
        filter->setValue(centre, kCIInputCenterKey);
    } else if (name == "CIMotionBlur") {
        filter->setValue(20, kCIInputRadiusKey);
        filter->setValue(0, kCIInputAngleKey);
    } else if (name == "CIPixellate") {
        filter->setValue(centre, kCIInputCenterKey);
        filter->setValue(12, kCIInputScaleKey);
    } else {
        filter->setValue(picture, kCIInputShadingImageKey);
        filter->setValue(10, kCIInputScaleKey);
    }
    return filter->outputImage();
}

void render(benchmark::State& state, const std::string& name, CIRenderMode mode) {
    const vImageInstructionSetLimit limit(InstructionSetOf(state, 0));
    const CIImagePtr output = appliedEffect(name);
    for (auto _ : state) benchmark::DoNotOptimize(CIRenderExtent(*output, mode));
}

const std::vector<int64_t> kPortableLoops{InstructionSetArgument(vImageInstructionSet::portable)};
const std::vector<int64_t> kSse2Loops{InstructionSetArgument(vImageInstructionSet::sse2),
                                      InstructionSetArgument(vImageInstructionSet::portable)};

}  // namespace

#define QB_FILTER_BENCHMARKS(NAME, SETS)                                                                       \
    BENCHMARK_CAPTURE(render, NAME##_OneCore, #NAME, CIRenderMode::singleThread)                               \
        ->ArgName("instructions")                                                                              \
        ->ArgsProduct({SETS})                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                                        \
        ->UseRealTime();                                                                                       \
    BENCHMARK_CAPTURE(render, NAME##_Pooled, #NAME, CIRenderMode::pooled)                                      \
        ->ArgName("instructions")                                                                              \
        ->ArgsProduct({SETS})                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                                        \
        ->UseRealTime();

QB_FILTER_BENCHMARKS(CICrystallize, kPortableLoops)
QB_FILTER_BENCHMARKS(CIPointillize, kPortableLoops)
QB_FILTER_BENCHMARKS(CIMotionBlur, kSse2Loops)
QB_FILTER_BENCHMARKS(CIPixellate, kPortableLoops)
QB_FILTER_BENCHMARKS(CIShadedMaterial, kSse2Loops)
