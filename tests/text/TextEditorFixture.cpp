/*
 * Builds and drives the text-editor test harness. SetUp switches to virtual time, opens a window
 * whose layout runs through a run-loop hook, loads the storyboard, shows its "Home" scene as the
 * window's root and lets it settle. openEditor needs SetUp's home and its storyboard.
 * typeAndConfirm, the tap helpers and settle act on that editor and window by advancing the main
 * run loop, and the hook lays the window out on each of those turns. makePhoto and screenPicture
 * build the default picture that is handed to the editor.
 */
#include "tests/text/TextEditorFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"

namespace {

// Registered during static initialisation, so the storyboard's "Home" scene can name the class
// TextEditorTestHome before any test builds it.
const auto homeRegistration =
    ClassRegistry::shared().registerClass<TextEditorTestHome>("TextEditorTestHome", "UIViewController");

const char* const storyboardText = R"({
  "referenceSize": [375, 812],
  "initialScene": "Home",
  "sceneFiles": ["scenes/TextViewController.json", "scenes/ShareViewController.json"],
  "scenes": [{"identifier": "Home", "class": "TextEditorTestHome"}]
})";

}  // namespace

void TextEditorFixture::SetUp() {
    Clock::useVirtualTime();
    window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    // The window is captured weakly so that the hook, which outlives SetUp, does not keep it
    // alive; once the window is gone, lock fails and the hook does nothing.
    layoutHook = NSRunLoop::main().addHook(NSRunLoop::Stage::layout, [weakWindow = std::weak_ptr<UIWindow>(window)] {
        if (const auto live = weakWindow.lock()) live->layoutIfNeeded();
    });
    std::string error;
    const auto storyboard = UIStoryboard::storyboardWithJSON(storyboardText, "TextEditorTest", &error);
    ASSERT_TRUE(storyboard) << error;
    home = std::dynamic_pointer_cast<TextEditorTestHome>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(home);
    window->setRootViewController(home);
    window->makeKeyAndVisible();
    settle();
}

// The pending animations and one more turn still run while the layout hook is installed; the hook
// is removed only after them.
void TextEditorFixture::TearDown() {
    settle();
    NSRunLoop::main().runOneTurn();
    NSRunLoop::main().removeHook(layoutHook);
}

std::shared_ptr<TextViewController> TextEditorFixture::openEditor(const UIImagePtr& picture) {
    editor = std::dynamic_pointer_cast<TextViewController>(
        home->storyboard()->instantiateViewControllerWithIdentifier("TextViewController"));
    // If the scene's controller is not a TextViewController, editor stays null and the caller gets
    // null.
    if (!editor) return nullptr;
    editor->setUserpickerImage(picture);
    editor->setModalPresentationStyle(UIModalPresentationCurrentContext);
    home->presentViewController(editor, true);
    settle();
    return editor;
}

void TextEditorFixture::typeAndConfirm(const std::string& text) {
    editor->textBox()->setText(text);
    editor->textviewdoneBtn(nullptr);
    settle();
}

void TextEditorFixture::tapAt(CGPoint point) {
    const auto touches = window->touchDispatcher();
    touches->touchDown(point);
    touches->touchUp(point);
    // Long enough for a tap recogniser waiting for a second tap to give up.
    NSRunLoop::main().runFor(0.5);
}

void TextEditorFixture::tapView(const std::shared_ptr<UIView>& view) { tapAt(centreOnScreen(view)); }

void TextEditorFixture::doubleTapView(const std::shared_ptr<UIView>& view) {
    const CGPoint centre = centreOnScreen(view);
    const auto touches = window->touchDispatcher();
    touches->touchDown(centre);
    touches->touchUp(centre);
    // The second tap comes 0.1 s after the first on the virtual clock; the final 0.5 s lets the
    // recognisers finish, as in tapAt.
    NSRunLoop::main().runFor(0.1);
    touches->touchDown(centre);
    touches->touchUp(centre);
    NSRunLoop::main().runFor(0.5);
}

CGRect TextEditorFixture::frameOnScreen(const std::shared_ptr<UIView>& view) {
    return view->convertRectToView(view->bounds(), nullptr);
}

CGPoint TextEditorFixture::centreOnScreen(const std::shared_ptr<UIView>& view) {
    const CGRect frame = frameOnScreen(view);
    return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
}

void TextEditorFixture::settle() {
    // First 1.5 s of virtual time for deferred work, then turns until no view animation runs, with
    // 60 as the limit.
    NSRunLoop::main().runFor(1.5);
    NSRunLoop::main().runUntil([] { return !UIViewAnimationsRunning(); }, 60);
}

UIImagePtr TextEditorFixture::makePhoto(size_t width, size_t height) {
    const auto bitmap = CGImage::create(width, height, kOpaqueBGRA);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            // Worked example: for a width of 400, x*5 >= 400 and x*5 < 1600 give 80 <= x < 320,
            // the middle three fifths, using no division.
            const bool middle = x * 5 >= width && x * 5 < width * 4 && y * 5 >= height && y * 5 < height * 4;
            uint8_t* pixel = bitmap->mutableData() + y * bitmap->bytesPerRow() + x * 4;
            pixel[0] = middle ? 200 : 30;
            pixel[1] = middle ? 40 : 160;
            pixel[2] = middle ? 20 : 60;
            pixel[3] = 255;
        }
    }
    return UIImage::imageWithCGImage(bitmap);
}

UIImagePtr TextEditorFixture::screenPicture() {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const UIImagePtr photo = makePhoto(400, 200);
    // Aspect fit: on a 375 x 812 screen the scale is min(0.9375, 4.06) = 0.9375, so the photo is
    // drawn at 375 x 187.5 with its top at y = 312.25.
    const CGFloat scale = std::min(screen.width / 400, screen.height / 200);
    const CGSize drawn = CGSizeMake(400 * scale, 200 * scale);
    // Opaque is false, so the area outside the photo stays transparent; a scale of 0 uses the
    // screen's scale.
    UIGraphicsBeginImageContextWithOptions(screen, false, 0);
    photo->drawInRect(CGRectMake((screen.width - drawn.width) / 2, (screen.height - drawn.height) / 2, drawn.width,
                                 drawn.height));
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}
