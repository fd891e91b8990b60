#include <benchmark/benchmark.h>

#include <random>

#include "editor/UIImageEffects.h"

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

void lightEffect(benchmark::State& state, CGSize points, int32_t radius) {
    const UIImagePtr picture = noisyOpaquePicture(points, 3);
    const auto tint = UIColor::colorWithWhite(1.0, 0.3);
    for (auto _ : state) benchmark::DoNotOptimize(UIImageEffects::imageByApplyingLightEffectToImage(picture, tint, radius));
}

void BM_LightEffectFullScreenRadius12(benchmark::State& state) { lightEffect(state, {375, 812}, 12); }
void BM_LightEffectThumbnailRadius2(benchmark::State& state) { lightEffect(state, {50, 68}, 2); }

}  // namespace

BENCHMARK(BM_LightEffectFullScreenRadius12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightEffectThumbnailRadius2)->Unit(benchmark::kMicrosecond);
