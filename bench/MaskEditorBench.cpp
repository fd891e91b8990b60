// The mask editor's costs at the tall phone's scale 3: one touch-move (one more segment cleared
// from the photo layer), the same with the frame drawn after it, one undo with 50 recorded strokes of 100 points each (every
// remaining stroke redrawn over the untouched photo), the final picture that save blends, the 20
// thumbnails of the effect list, and one tap on an effect of the list. Wall time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/DrawScreen.h"
#include "bench/ScreenSizedPicture.h"
#include "editor/NegativeVController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/NSStringGeometry.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

namespace {

// The editor as the root of a navigation controller in a window on the tall phone, with its effect
// list.
struct EditorOnScreen {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<NegativeVController> editor;
    std::shared_ptr<UIScrollView> effectList = std::make_shared<UIScrollView>(CGRectMake(0, 0, 375, 70));
    CGRect photoRect{};

    explicit EditorOnScreen(CGSize photo = CGSizeMake(1200, 900)) {
        Clock::useVirtualTime();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        editor = std::make_shared<NegativeVController>();
        editor->setFilterscrollView(effectList);
        editor->setOriginalImage(
            screenSizedPicture(static_cast<size_t>(photo.width), static_cast<size_t>(photo.height), &photoRect));
        editor->setImgaeRect(photoRect);
        window->setRootViewController(UINavigationController::navigationControllerWithRootViewController(editor));
        window->makeKeyAndVisible();
        NSRunLoop::main().runOneTurn();
    }
};

// A finger that has begun painting at the left of the photo's middle; each move goes 3 points
// further right, zigzagging, and starts again at the left near the right edge.
class PaintingFinger {
public:
    explicit PaintingFinger(EditorOnScreen& screen)
        : editor_(screen.editor), middle_(CGRectGetMidY(screen.photoRect)),
          touch_(std::make_shared<UITouch>(editor_->view(), screen.window, CGPointMake(40, middle_), Clock::now(), 1)) {
        event_.setTouches({touch_}, Clock::now());
        editor_->touchesBegan({touch_}, &event_);
    }

    void move() {
        x_ = x_ >= 330 ? 40 : x_ + 3;
        touch_->update(UITouchPhaseMoved, CGPointMake(x_, middle_ + (static_cast<int>(x_) % 2 ? 4 : -4)), Clock::now());
        editor_->touchesMoved({touch_}, &event_);
    }

private:
    std::shared_ptr<NegativeVController> editor_;
    CGFloat middle_;
    std::shared_ptr<UITouch> touch_;
    UIEvent event_;
    CGFloat x_ = 40;
};

void BM_PaintingTouchMove(benchmark::State& state) {
    EditorOnScreen screen;
    PaintingFinger finger(screen);
    for (auto _ : state) finger.move();
    benchmark::DoNotOptimize(screen.editor->frontimgView()->image());
}
BENCHMARK(BM_PaintingTouchMove)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same move followed by the frame the host draws for it, which draws the whole screen.
void BM_PaintingTouchMoveAndFrame(benchmark::State& state) {
    EditorOnScreen screen;
    PaintingFinger finger(screen);
    for (auto _ : state) {
        finger.move();
        drawScreen(*screen.window);
    }
}
BENCHMARK(BM_PaintingTouchMoveAndFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UndoWithFiftyStrokes(benchmark::State& state) {
    EditorOnScreen screen;
    const CGRect photo = screen.photoRect;
    // Strokes are recorded through redo's own path, one run-loop turn (one undo group) each.
    for (int stroke = 0; stroke < 50; ++stroke) {
        auto points = std::make_shared<NegativeVController::Stroke>();
        for (int i = 0; i < 100; ++i) {
            const CGFloat x = CGRectGetMinX(photo) + 5 + i * (CGRectGetWidth(photo) - 10) / 99;
            const CGFloat y = CGRectGetMinY(photo) + 10 + stroke * 5 + (i % 2 ? 6 : 0);
            points->push_back(NSStringFromCGPoint(CGPointMake(x, y)));
        }
        screen.editor->pushDrawing(points);
        NSRunLoop::main().runOneTurn();
    }
    const auto undoManager = screen.window->undoManager();
    for (auto _ : state) {
        undoManager->undo();
        state.PauseTiming();
        undoManager->redo();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(screen.editor->frontimgView()->image());
    if (screen.editor->stack().size() != 50) state.SkipWithError("the strokes did not survive undo and redo");
}
BENCHMARK(BM_UndoWithFiftyStrokes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The final picture as the save button makes it: both layers cut to the 4:3 photo's rectangle and
// blended.
void BM_BlendFinalImage(benchmark::State& state) {
    EditorOnScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.editor->blendfinalImage());
}
BENCHMARK(BM_BlendFinalImage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EffectListThumbnails(benchmark::State& state) {
    EditorOnScreen screen;
    for (auto _ : state) screen.editor->addingcolorScrollview();
    if (screen.effectList->subviews().size() != 20) state.SkipWithError("the list does not hold 20 buttons");
}
BENCHMARK(BM_EffectListThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// One tap on an effect button with a photo that fills the tall phone's screen (1125 x 2436 pixels):
// the photo scaled out of its picture, the effect made and wrapped; the cross-dissolve only starts.
void BM_EffectTap(benchmark::State& state) {
    EditorOnScreen screen(CGSizeMake(1125, 2436));
    std::shared_ptr<UIButton> button;
    for (const auto& subview : screen.effectList->subviews()) {
        if (subview->tag() == state.range(0)) button = std::dynamic_pointer_cast<UIButton>(subview);
    }
    for (auto _ : state) {
        screen.editor->textcolorClicked(button);
        state.PauseTiming();
        NSRunLoop::main().runFor(1);
        state.ResumeTiming();
    }
    if (!screen.editor->effectImage()) state.SkipWithError("the effect came out nil");
}
BENCHMARK(BM_EffectTap)
    ->ArgName("effect")
    ->DenseRange(0, 5)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
