#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/DrawScreen.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImagePickerController.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

// The camera picker over a plain screen on the tall phone, filming the test pattern at 1280 x 720
// (a moving ball, live at 30 frames a second, as a webcam sends them). The settings live in a
// container of the benchmark's own, removed at the end; the clock is virtual, so the picker's
// slide costs nothing and the run loop waits in real time for the camera alone.
class CameraScreen {
public:
    CameraScreen()
        : container_(std::filesystem::temp_directory_path() / ("qb-camera-bench-" + std::to_string(::getpid()))) {
        Clock::useVirtualTime();
        NSSetHomeDirectory(container_.string());
        NSUserDefaults::standardUserDefaults()->setObject(
            "videotestsrc pattern=ball is-live=true ! capsfilter caps=video/x-raw,width=1280,height=720", "CameraSource");
        window_ = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        home_ = std::make_shared<UIViewController>();
        window_->setRootViewController(home_);
        window_->makeKeyAndVisible();
    }
    ~CameraScreen() { std::filesystem::remove_all(container_); }

    void open() {
        picker_ = std::make_shared<UIImagePickerController>();
        picker_->setSourceType(UIImagePickerControllerSourceTypeCamera);
        picker_->setModalPresentationStyle(UIModalPresentationCurrentContext);
        home_->presentViewController(picker_, true);
        picture_ = findImageView(picker_->view());
    }
    void close() {
        home_->dismissViewControllerAnimated(false);
        NSRunLoop::main().runFor(1);
        picker_ = nullptr;
    }
    // Until a preview frame is shown; true when one is.
    bool waitForFrame() {
        return NSRunLoop::main().runUntil([this] { return picture_->image() != nullptr; }, 10);
    }
    void press(const std::string& title) { findButton(picker_->view(), title)->sendActionsForControlEvents(UIControlEventTouchUpInside); }
    void draw() { drawScreen(*window_); }
    UIImagePtr shown() const { return picture_->image(); }

private:
    static std::shared_ptr<UIImageView> findImageView(const std::shared_ptr<UIView>& view) {
        if (auto imageView = std::dynamic_pointer_cast<UIImageView>(view)) return imageView;
        for (const auto& subview : view->subviews()) {
            if (auto found = findImageView(subview)) return found;
        }
        return nullptr;
    }
    static std::shared_ptr<UIButton> findButton(const std::shared_ptr<UIView>& view, const std::string& title) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(view); button && button->currentTitle() == title) return button;
        for (const auto& subview : view->subviews()) {
            if (auto found = findButton(subview, title)) return found;
        }
        return nullptr;
    }

    std::filesystem::path container_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIViewController> home_;
    std::shared_ptr<UIImagePickerController> picker_;
    std::shared_ptr<UIImageView> picture_;
};

// The camera screen opened to its first preview frame drawn on the screen.
void BM_CameraOpenToFirstFrameOnScreen(benchmark::State& state) {
    CameraScreen screen;
    for (auto _ : state) {
        screen.open();
        if (!screen.waitForFrame()) state.SkipWithError("no frame");
        screen.draw();
        state.PauseTiming();
        screen.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CameraOpenToFirstFrameOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)->ReportAggregatesOnly();

// The shutter pressed to the still drawn on the screen, 1280 x 720.
void BM_ShutterToStillOnScreen(benchmark::State& state) {
    CameraScreen screen;
    screen.open();
    screen.waitForFrame();
    for (auto _ : state) {
        screen.press("Take Photo");
        screen.draw();
        state.PauseTiming();
        screen.press("Retake");
        if (!screen.waitForFrame()) state.SkipWithError("no frame");
        state.ResumeTiming();
    }
    screen.close();
}
BENCHMARK(BM_ShutterToStillOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)->ReportAggregatesOnly();

// The main thread's share of one 1280 x 720 preview frame: the turn that takes it from the slot
// onto the picture view, and the drawing of the screen with it.
void BM_PreviewFrameMainThread(benchmark::State& state) {
    CameraScreen screen;
    screen.open();
    screen.waitForFrame();
    int delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const UIImagePtr before = screen.shown();
        // Longer than a frame's interval at 30 frames a second: the slot holds a new frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        state.ResumeTiming();
        NSRunLoop::main().runOneTurn();
        screen.draw();
        if (screen.shown() != before) ++delivered;
    }
    state.counters["delivered"] = benchmark::Counter(delivered, benchmark::Counter::kAvgIterations);
    screen.close();
}
BENCHMARK(BM_PreviewFrameMainThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
