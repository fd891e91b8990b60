#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/TamblorStickerView.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"
#include "text/TextViewController.h"

// A plain screen that presents the text editor, as the home screen does.
class TextEditorTestHome : public UIViewController {};

// The text editor in a window, presented from a stand-in home screen with the picture the home
// screen would hand over: a 400 x 200 photo drawn aspect-fit into a transparent picture of the
// screen's size. Runs on the virtual clock and lays the window out on every turn of the run loop.
class TextEditorFixture : public testing::Test {
public:
    // A photo of one colour with a rectangle of another over its middle three fifths, so that a
    // zoomed rendering tells itself from the whole picture.
    static UIImagePtr makePhoto(size_t width, size_t height);
    static UIImagePtr screenPicture();

protected:
    void SetUp() override;
    void TearDown() override;

    // Presents the editor and lets the deferred start of text entry run.
    std::shared_ptr<TextViewController> openEditor(const UIImagePtr& picture = screenPicture());
    // Types into the text box and presses done, as the user would after the overlay comes up.
    void typeAndConfirm(const std::string& text);
    void tapAt(CGPoint point);
    void tapView(const std::shared_ptr<UIView>& view);
    void doubleTapView(const std::shared_ptr<UIView>& view);
    static CGPoint centreOnScreen(const std::shared_ptr<UIView>& view);
    static CGRect frameOnScreen(const std::shared_ptr<UIView>& view);
    static void settle();

    std::shared_ptr<UIWindow> window;
    NSRunLoop::HookId layoutHook = 0;
    std::shared_ptr<TextEditorTestHome> home;
    std::shared_ptr<TextViewController> editor;
};
