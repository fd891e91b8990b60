// The text editor's costs on the tall phone at scale 3: opening it with the picture a 12-megapixel
// photo becomes (instantiated from its scene, loaded, laid out and drawn once), one drag step of a
// sticker among twenty (the touch's move, then the screen drawn again), the finished picture that
// save renders from the frame, and one keystroke into the text box holding a text of 200 or 2,000
// characters (the key, the window laid out, then the text box's text and caret drawn again).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/DrawScreen.h"
#include "bench/ScreenSizedPicture.h"
#include "bench/TextEditorStoryboard.h"
#include "controls/TamblorStickerView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/UIWindow.h"
#include "text/TextViewController.h"

namespace {

struct EditorOnScreen {
    std::shared_ptr<UIStoryboard> storyboard;
    UIImagePtr picture;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<TextViewController> editor;

    EditorOnScreen() {
        Clock::useVirtualTime();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
        storyboard = UIStoryboard::storyboardWithJSON(textEditorStoryboardText, "TextEditorBench");
        picture = screenSizedPicture(4000, 3000);
    }

    // Instantiates, loads and shows the editor, and draws the first frame.
    void open() {
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        editor = std::dynamic_pointer_cast<TextViewController>(
            storyboard->instantiateViewControllerWithIdentifier("TextViewController"));
        editor->setUserpickerImage(picture);
        window->setRootViewController(editor);
        window->makeKeyAndVisible();
        drawScreen(*window);
    }

    // Twenty stickers spread over the picture, the text-entry overlay closed.
    void addTwentyStickers() {
        // The text-entry overlay comes up a moment after load; it goes before the drags.
        NSRunLoop::main().runFor(1);
        const CGRect frame = editor->maincontainerView()->bounds();
        for (int index = 0; index < 20; ++index) {
            editor->addTextSticker("Sticker " + std::to_string(index + 1));
            editor->tamblorstickerView()->setCenter(
                CGPointMake(CGRectGetMidX(frame), CGRectGetMinY(frame) + 20 + index * (frame.size.height - 40) / 19));
        }
        editor->textviewcrossBtn(nullptr);
        NSRunLoop::main().runFor(1);
    }
};

void BM_OpenTextEditor(benchmark::State& state) {
    EditorOnScreen screen;
    for (auto _ : state) {
        screen.open();
        state.PauseTiming();
        screen.window = nullptr;
        screen.editor = nullptr;
        NSRunLoop::main().runFor(0.2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTextEditor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The topmost sticker is dragged back and forth; each step is one move of the
// finger followed by one frame.
void BM_StickerDragStep(benchmark::State& state) {
    EditorOnScreen screen;
    screen.open();
    screen.addTwentyStickers();
    // The last one made lies above the others.
    const auto sticker = screen.editor->allStickerView().back();
    const CGRect onScreen = sticker->convertRectToView(sticker->bounds(), nullptr);
    const CGPoint start = CGPointMake(CGRectGetMidX(onScreen), CGRectGetMidY(onScreen));
    const CGPoint centre = sticker->center();
    const auto finger = screen.window->touchDispatcher();
    finger->touchDown(start);
    // The drag has begun before the steps are timed: the first moves only decide that it is one.
    finger->touchMove(CGPointMake(start.x + 20, start.y + 10));
    CGFloat offset = 20;
    bool followed = false;
    for (auto _ : state) {
        offset = offset >= 40 ? -40 : offset + 2;
        finger->touchMove(CGPointMake(start.x + offset, start.y + offset / 2));
        drawScreen(*screen.window);
        followed = followed || sticker->center() != centre;
    }
    finger->touchUp(CGPointMake(start.x + offset, start.y + offset / 2));
    if (!followed) state.SkipWithError("the sticker did not follow the finger");
}
BENCHMARK(BM_StickerDragStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The frame with its twenty stickers rendered into the finished picture at scale 3.
void BM_SaveRender(benchmark::State& state) {
    EditorOnScreen screen;
    screen.open();
    screen.addTwentyStickers();
    for (auto _ : state) benchmark::DoNotOptimize(TextViewController::renderImage(screen.editor->maincontainerView()));
}
BENCHMARK(BM_SaveRender)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Words of ordinary length, so that the text wraps at spaces into many lines.
std::string typedText(size_t characters) {
    const std::string words = "The quick brown fox jumps over the lazy dog and keeps on running. ";
    std::string text;
    while (text.size() < characters) text += words;
    text.resize(characters);
    return text;
}

// Keys alternate between a letter and a backspace, so that the text keeps its length.
void BM_KeystrokeInTextBox(benchmark::State& state) {
    EditorOnScreen screen;
    screen.open();
    // The text-entry overlay comes up with the keyboard a moment after load.
    NSRunLoop::main().runFor(1);
    const auto textBox = screen.editor->textBox();
    if (!textBox->isFirstResponder()) state.SkipWithError("the text box has no keyboard");
    textBox->setText(typedText(static_cast<size_t>(state.range(0))));
    const DeviceProfile& device = DeviceProfile::current();
    const CGSize size = textBox->bounds().size;
    const CGContextRef context = CGBitmapContextCreate(static_cast<size_t>(size.width * device.scale),
                                                       static_cast<size_t>(size.height * device.scale), false,
                                                       device.scale);
    bool typing = true;
    for (auto _ : state) {
        if (typing) {
            textBox->insertText("a");
        } else {
            textBox->deleteBackward();
        }
        typing = !typing;
        screen.window->layoutIfNeeded();
        // The text box's own drawing: its text, caret and selection. The layer's soft shadow
        // around it costs the same whatever the text, and is the renderer's.
        UIGraphicsPushContext(context);
        textBox->drawRect(textBox->bounds());
        UIGraphicsPopContext();
    }
    if (textBox->text().size() > static_cast<size_t>(state.range(0)) + 1) state.SkipWithError("the keys missed");
}
BENCHMARK(BM_KeystrokeInTextBox)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
