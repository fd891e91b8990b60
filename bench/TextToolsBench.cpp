// The text editor's tools on the tall phone at scale 3: a frame of the screen with the font panel
// up (its cells already shaped once), a frame while the font list scrolls new cells into sight,
// building the colour-dot row with all 135 dot blocks run, and one move of the colour slider that
// recolours the selected text and draws the screen again.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/TextEditorStoryboard.h"
#include "controls/ColorSlider.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/UIWindow.h"
#include "text/DemoView.h"
#include "text/TextViewController.h"

namespace {

// The editor on screen with one sticker, the text-entry overlay closed.
struct EditorWithSticker {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<TextViewController> editor;
    CGContextRef context;

    EditorWithSticker() {
        Clock::useVirtualTime();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
        const DeviceProfile& device = DeviceProfile::current();
        context = CGBitmapContextCreate(static_cast<size_t>(device.screenSize.width * device.scale),
                                        static_cast<size_t>(device.screenSize.height * device.scale), true,
                                        device.scale);
        const auto storyboard = UIStoryboard::storyboardWithJSON(textEditorStoryboardText, "TextToolsBench");
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        editor = std::dynamic_pointer_cast<TextViewController>(
            storyboard->instantiateViewControllerWithIdentifier("TextViewController"));
        editor->setUserpickerImage(UIImage::imageWithCGImage(CGImage::create(375, 812, kOpaqueBGRA)));
        window->setRootViewController(editor);
        window->makeKeyAndVisible();
        NSRunLoop::main().runFor(1);
        editor->addTextSticker("Styled words");
        editor->textviewcrossBtn(nullptr);
        settle();
    }

    void settle() {
        NSRunLoop::main().runFor(1);
        window->layoutIfNeeded();
    }

    // A frame as the host draws it.
    void drawFrame() {
        window->layoutIfNeeded();
        UIViewRenderer::renderTree(context, *window);
        benchmark::DoNotOptimize(context);
    }
};

void BM_FontPanelFrame(benchmark::State& state) {
    EditorWithSticker screen;
    screen.editor->fontPanelUpAnimation();
    screen.settle();
    screen.drawFrame();
    for (auto _ : state) screen.drawFrame();
}
BENCHMARK(BM_FontPanelFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each frame the list has moved on by a cell, so a new cell is handed out, configured with its
// font and drawn for the first time, until the list wraps round to its start.
void BM_FontPanelScrollFrame(benchmark::State& state) {
    EditorWithSticker screen;
    screen.editor->fontPanelUpAnimation();
    screen.settle();
    const auto list = screen.editor->fontCollection();
    const CGFloat end = list->contentSize().width - list->bounds().size.width;
    CGFloat offset = 0;
    for (auto _ : state) {
        offset = offset + 110 > end ? 0 : offset + 110;
        list->setContentOffset(CGPointMake(offset, 0));
        screen.drawFrame();
    }
}
BENCHMARK(BM_FontPanelScrollFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The builder and the 135 blocks it queues, run in the next turn of the main queue.
void BM_BuildDotRow(benchmark::State& state) {
    EditorWithSticker screen;
    const auto row = screen.editor->buttonScrollView();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& dot : std::vector(row->subviews())) dot->removeFromSuperview();
        state.ResumeTiming();
        screen.editor->buildColorDots();
        NSRunLoop::main().runOneTurn();
        benchmark::DoNotOptimize(row->subviews().size());
    }
}
BENCHMARK(BM_BuildDotRow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The finger moves along the track between two places, each move recolouring the sticker's text
// through the host, and the screen is drawn again.
void BM_ColorSliderMove(benchmark::State& state) {
    EditorWithSticker screen;
    // The wheel makes the sticker's label the slider's target and brings the panel up.
    screen.editor->buttonTappedWithSender(
        std::dynamic_pointer_cast<UIButton>(screen.editor->buttonScrollView()->subviews().front()));
    screen.settle();
    const auto slider = screen.editor->demoView()->colorSlider();
    const CGRect track = slider->convertRectToView(slider->bounds(), nullptr);
    const CGFloat y = CGRectGetMidY(track);
    const auto touches = screen.window->touchDispatcher();
    touches->touchDown(CGPointMake(CGRectGetMinX(track) + 20, y));
    screen.drawFrame();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        touches->touchMove(CGPointMake(CGRectGetMinX(track) + (right ? 200 : 60), y));
        screen.drawFrame();
    }
    touches->touchUp(CGPointMake(CGRectGetMinX(track) + 60, y));
}
BENCHMARK(BM_ColorSliderMove)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
