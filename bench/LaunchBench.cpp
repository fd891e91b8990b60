#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/AppDelegate.h"
#include "app/MainInterface.h"
#include "app/ViewController.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/uikit/PhotoLibrary.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIImagePickerController.h"
#include "platform/uikit/UIScreen.h"

namespace {

// A folder of the benchmark's own, removed when the program ends.
struct ScratchFolder {
    ScratchFolder() : path(std::filesystem::temp_directory_path() / ("qb-launch-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

const ScratchFolder& scratch() {
    static const ScratchFolder folder;
    return folder;
}

// Launch to the home screen's first drawn frame, headless, on the tall phone: the delegate's
// launch (analytics, notification permission, the push endpoint), the main storyboard, the home
// screen's view with its background, and one rendering of the screen. Every launch gets a fresh
// container, as the first launch after installing does.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    RemoteNotificationRegistrar registrar((scratch().path / "run").string(), (scratch().path / "token").string(),
                                          [](PayloadValue) {});
    UIApplication::sharedApplication()->setRemoteNotificationRegistrar(&registrar);
    HostOptions options;
    options.device = "phone-tall";
    options.makeDelegate = [] { return std::make_shared<AppDelegate>(); };
    options.loadMainInterface = loadMainInterface;
    int launches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        options.dataDirectory = (scratch().path / ("data-" + std::to_string(++launches))).string();
        state.ResumeTiming();
        HeadlessHost host(options);
        host.runFor(0);
        const CGImageRef frame = host.snapshot();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        if (!frame) state.SkipWithError("no frame was drawn");
        state.ResumeTiming();
    }
    UIApplication::sharedApplication()->setRemoteNotificationRegistrar(nullptr);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 12-megapixel photo as a camera would save it: 4000 x 3000, JPEG at quality 0.9, smooth light
// with a little sensor grain, which gives a file of a camera's usual size.
std::string writeTwelveMegapixelJPEG(benchmark::State& state) {
    constexpr size_t width = 4000, height = 3000;
    auto bitmap = CGImage::create(width, height, kOpaqueBGRA);
    std::mt19937 random(12);
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap->mutableData() + y * bitmap->bytesPerRow();
        for (size_t x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            const double light = 0.5 + 0.5 * std::sin(6 * u + 4 * v) * std::cos(5 * v - 3 * u);
            const auto grain = static_cast<int>(random() % 17) - 8;
            const auto channel = [&](double value) {
                return static_cast<uint8_t>(std::clamp(static_cast<int>(value * 255) + grain, 0, 255));
            };
            row[4 * x + 0] = channel(light * (1 - u));
            row[4 * x + 1] = channel(0.3 + 0.6 * light * v);
            row[4 * x + 2] = channel(0.2 + 0.8 * u * light);
            row[4 * x + 3] = 255;
        }
    }
    const auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithCGImage(bitmap), 0.9);
    state.counters["jpeg_MB"] = static_cast<double>(jpeg->length()) / 1e6;
    const std::string path = (scratch().path / "photo.jpg").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg->bytes()), static_cast<std::streamsize>(jpeg->length()));
    return path;
}

// Pick to picture: the picker's decoding of the picked file (scaled to what the tall phone's
// screen needs) and the home screen's aspect-fit drawing into a picture of its view's size.
void BM_PickToPicture12MP(benchmark::State& state) {
    const std::string path = writeTwelveMegapixelJPEG(state);
    const auto screen = UIScreen::mainScreen();
    const CGSize screenPixels =
        CGSizeMake(screen->bounds().size.width * screen->scale(), screen->bounds().size.height * screen->scale());
    const auto home = std::make_shared<ViewController>();
    for (auto _ : state) {
        const UIImagePtr photo =
            PhotoLibrary::loadPhoto(path, screenPixels, UIImagePickerController::maximumPhotoPixelSize);
        const UIImagePtr picture = home->scaleImageToSize(photo, screen->bounds().size);
        benchmark::DoNotOptimize(picture);
        state.PauseTiming();
        if (!picture) state.SkipWithError("the photo did not become a picture");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickToPicture12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

