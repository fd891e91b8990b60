#include <gtest/gtest.h>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/private/UIGraphics+Stack.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIScrollView.h"
#include "share/ShareViewController.h"
#include "tests/text/TextEditorFixture.h"

namespace {

using TextSave = TextEditorFixture;

const uint8_t* pixelAt(const UIImagePtr& image, CGPoint point) {
    const CGFloat scale = image->scale();
    return image->CGImage()->pixel(static_cast<size_t>(point.x * scale), static_cast<size_t>(point.y * scale));
}

// The editor set up on its own, with a picture area of the picture's size (which the screen holds
// only weakly), ready to render.
struct BareEditor {
    explicit BareEditor(const UIImagePtr& picture)
        : area(std::make_shared<UIView>(CGRectMake(0, 0, picture->size().width, picture->size().height))),
          editor(std::make_shared<TextViewController>()) {
        editor->setImageContainerView(area);
        editor->setUserpickerImage(picture);
        editor->setupPictureViews();
    }
    std::shared_ptr<UIView> area;
    std::shared_ptr<TextViewController> editor;
};

class MainScreenScale {
public:
    explicit MainScreenScale(CGFloat scale) : saved_(UIGraphicsMainScreenScale()) { UIGraphicsSetMainScreenScale(scale); }
    ~MainScreenScale() { UIGraphicsSetMainScreenScale(saved_); }
    MainScreenScale(const MainScreenScale&) = delete;
    MainScreenScale& operator=(const MainScreenScale&) = delete;

private:
    CGFloat saved_;
};

// The finished picture is the frame's size in points at the screen's scale.
TEST(TextRender, IsTheFramesSizeAtTheScreensScale) {
    const MainScreenScale scale(3);
    const BareEditor bare(TextEditorFixture::makePhoto(375, 250));
    const auto& editor = bare.editor;
    const UIImagePtr picture = TextViewController::renderImage(editor->maincontainerView());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, 375);
    EXPECT_EQ(picture->size().height, 250);
    EXPECT_EQ(picture->CGImage()->width(), 1125u);
    EXPECT_EQ(picture->CGImage()->height(), 750u);
}

// Pinched to 2.5 times, the frame shows only the middle of the picture, and so does the rendering.
TEST(TextRender, ShowsTheZoomedPart) {
    const MainScreenScale scale(2);
    const BareEditor bare(TextEditorFixture::makePhoto(375, 250));
    const auto& editor = bare.editor;
    const UIImagePtr whole = TextViewController::renderImage(editor->maincontainerView());
    EXPECT_EQ(pixelAt(whole, CGPointMake(5, 5))[2], 60);
    editor->scroller()->setZoomScale(10);
    const UIImagePtr zoomed = TextViewController::renderImage(editor->maincontainerView());
    // The corner now shows the middle square of the photo.
    EXPECT_EQ(pixelAt(zoomed, CGPointMake(5, 5))[2], 20);
    EXPECT_EQ(zoomed->size().width, 375);
}

// A frame of no size gives no image, ends the context it began and leaves whatever context was
// current in place.
TEST(TextRender, GivesNothingForAnEmptyFrameAndKeepsTheCurrentContext) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 1);
    const CGContextRef outer = UIGraphicsGetCurrentContext();
    const size_t depth = UIGraphicsContextStackDepth();
    EXPECT_EQ(TextViewController::renderImage(std::make_shared<UIView>()), nullptr);
    EXPECT_EQ(UIGraphicsContextStackDepth(), depth);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsContextStackDepth(), depth - 1);
}

// Save deselects every sticker, switches flipping off, and hands the rendered frame to the share
// screen: transparent in the picture's margins, the photo in its middle.
TEST_F(TextSave, DeselectsEveryStickerAndHandsTheFrameOn) {
    openEditor();
    typeAndConfirm("One");
    editor->tamblorstickerView()->setCenter(CGPointMake(editor->tamblorstickerView()->center().x, 100));
    typeAndConfirm("Two");
    tapView(editor->stickerLblArr()[0]);
    editor->saveBtn(nullptr);
    for (const auto& sticker : editor->allStickerView()) {
        EXPECT_FALSE(sticker->showEditingHandlers());
        EXPECT_FALSE(sticker->enableClose());
        EXPECT_FALSE(sticker->enableRotate());
        EXPECT_FALSE(sticker->enableFlip());
    }
    EXPECT_EQ(editor->tagValue(), 1);
    settle();
    const auto share = std::dynamic_pointer_cast<ShareViewController>(editor->presentedViewController());
    ASSERT_TRUE(share);
    const UIImagePtr picture = share->finalImage();
    const CGSize frame = editor->maincontainerView()->bounds().size;
    // The bitmap takes whole pixels, so a frame of a fraction of a pixel rounds up.
    EXPECT_NEAR(picture->size().width, frame.width, 1 / picture->scale());
    EXPECT_NEAR(picture->size().height, frame.height, 1 / picture->scale());
    EXPECT_EQ(pixelAt(picture, CGPointMake(2, 2))[3], 0);
    EXPECT_EQ(pixelAt(picture, CGPointMake(2, frame.height / 2 - 40))[3], 255);

    // Selected again after the save, a sticker gets its close and rotate handles back, not its flip.
    share->dismissViewControllerAnimated(false);
    settle();
    tapView(editor->stickerLblArr()[1]);
    EXPECT_TRUE(editor->allStickerView()[1]->enableClose());
    EXPECT_FALSE(editor->allStickerView()[1]->enableFlip());
}

// When nothing can be rendered, save says so in the log, ends the image context it began, and the
// editor stays with its stickers.
TEST_F(TextSave, StaysOnTheEditorWhenNothingCanBeRendered) {
    openEditor(std::make_shared<UIImage>());
    typeAndConfirm("Kept");
    const NSLogCapture log;
    const size_t depth = UIGraphicsContextStackDepth();
    const CGPoint saveButton = CGPointMake(337, 70);
    ASSERT_TRUE(std::dynamic_pointer_cast<UIButton>(window->hitTest(saveButton, nullptr)));
    tapAt(saveButton);
    settle();
    EXPECT_EQ(UIGraphicsContextStackDepth(), depth);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_EQ(home->presentedViewController(), editor);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot be rendered"), std::string::npos);
    ASSERT_EQ(editor->allStickerView().size(), 1u);
    EXPECT_EQ(editor->tamblorstickerView()->superview(), editor->maincontainerView());
    EXPECT_FALSE(editor->tamblorstickerView()->showEditingHandlers());
}

// A screen whose storyboard cannot make the share screen (here, one made without a storyboard)
// says so in the log and keeps its stickers, deselected.
TEST(TextSaveWithoutShareScreen, LogsAndKeepsTheStickers) {
    const BareEditor bare(TextEditorFixture::makePhoto(375, 250));
    bare.editor->addTextSticker("Kept");
    const NSLogCapture log;
    bare.editor->saveBtn(nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("share screen cannot be made"), std::string::npos);
    EXPECT_EQ(bare.editor->presentedViewController(), nullptr);
    EXPECT_EQ(bare.editor->tamblorstickerView()->superview(), bare.editor->maincontainerView());
    EXPECT_FALSE(bare.editor->tamblorstickerView()->showEditingHandlers());
}

// Back without a sticker leaves at once.
TEST_F(TextSave, BackWithoutAStickerDismisses) {
    openEditor();
    editor->backBtn(nullptr);
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

// Back with a sticker, even a closed one, brings the alert up and keeps it up when pressed again;
// cancel puts it away and keeps everything.
TEST_F(TextSave, BackWithAStickerShowsTheAlertAndCancelKeepsEverything) {
    for (const bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "closed sticker" : "sticker");
        openEditor();
        typeAndConfirm("Stay");
        if (closeIt) tapView(editor->tamblorstickerView()->closeImageView());
        editor->backBtn(nullptr);
        settle();
        editor->backBtn(nullptr);
        settle();
        EXPECT_EQ(editor->alertViewBottomConst()->constant(), 0);
        EXPECT_EQ(home->presentedViewController(), editor);
        EXPECT_EQ(editor->view()->subviews().back(), editor->alertView());

        editor->cancelBtn(nullptr);
        settle();
        EXPECT_EQ(editor->alertViewBottomConst()->constant(), -250);
        EXPECT_EQ(home->presentedViewController(), editor);
        EXPECT_EQ(editor->allStickerView().size(), 1u);
        EXPECT_EQ(editor->tagValue(), 1);
        EXPECT_EQ(editor->tamblorstickerView()->superview() != nullptr, !closeIt);
        home->dismissViewControllerAnimated(false);
        settle();
    }
}

// Discard takes the picture and every sticker away, empties both lists and leaves.
TEST_F(TextSave, DiscardEmptiesTheListsAndDismisses) {
    openEditor();
    typeAndConfirm("Gone");
    editor->backBtn(nullptr);
    settle();
    const auto sticker = editor->tamblorstickerView();
    editor->DiscardBtn(nullptr);
    EXPECT_TRUE(editor->allStickerView().empty());
    EXPECT_TRUE(editor->stickerLblArr().empty());
    EXPECT_TRUE(editor->imageContainerView()->subviews().empty());
    EXPECT_EQ(sticker->superview(), nullptr);
    EXPECT_EQ(editor->alertViewBottomConst()->constant(), -250);
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

}  // namespace
