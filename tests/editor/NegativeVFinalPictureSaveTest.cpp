#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/UIApplication.h"
#include "share/ShareViewController.h"
#include "tests/editor/NegativeVTestFixture.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr long saveButtonTag = 888;

// The editor's scene with the share screen's, as the main storyboard holds them.
const char* const storyboardText = R"({
  "referenceSize": [375, 812],
  "initialScene": "NegativeVController",
  "sceneFiles": ["scenes/NegativeVController.json", "scenes/ShareViewController.json"]
})";

// The mask editor pushed over the stand-in home screen, from a storyboard that also holds the share
// screen, with a photo whose rectangle in the home-view-sized picture starts on a whole pixel, so the
// final picture can be compared with the layers pixel for pixel.
class MaskEditorFinalPicture : public MaskEditorFixture {
protected:
    void SetUp() override {
        MaskEditorFixture::SetUp();
        UIApplication::sharedApplication()->setPhotoAlbumDirectory((album.path() / "Album").string());
        std::string error;
        const auto storyboard = UIStoryboard::storyboardWithJSON(storyboardText, "FinalPictureTest", &error);
        ASSERT_TRUE(storyboard) << error;
        editor = std::dynamic_pointer_cast<NegativeVController>(
            storyboard->instantiateViewControllerWithIdentifier("NegativeVController"));
        ASSERT_TRUE(editor);
        // A photo as wide as the screen, so that its rectangle lies on whole pixels.
        CGRect photoRect{};
        editor->setOriginalImage(pictureOfScreenSize(makePhoto(375, 300), &photoRect));
        editor->setImgaeRect(photoRect);
        navigation->pushViewController(editor, false);
        settle();
        rect = editor->imgaeRect();
        ASSERT_EQ(rect, CGRectMake(0, 256, 375, 300));
    }
    void TearDown() override {
        MaskEditorFixture::TearDown();
        UIApplication::sharedApplication()->setPhotoAlbumDirectory("");
    }

    std::shared_ptr<UIButton> barButton(long tag) const {
        for (const auto& subview : editor->btnContainerView()->subviews()) {
            const auto button = std::dynamic_pointer_cast<UIButton>(subview);
            if (button && button->tag() == tag) return button;
        }
        return nullptr;
    }

    // What the bar's save button does when tapped.
    std::shared_ptr<ShareViewController> save() {
        editor->saveAction(barButton(saveButtonTag));
        settle();
        return std::dynamic_pointer_cast<ShareViewController>(editor->presentedViewController());
    }

    // The pixel of a picture at a point of its own, in points.
    static const uint8_t* pixelAt(const UIImagePtr& picture, CGPoint point) {
        const CGFloat scale = picture->scale();
        return picture->CGImage()->pixel(static_cast<size_t>(point.x * scale), static_cast<size_t>(point.y * scale));
    }
    static bool samePixel(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 4) == 0; }

    // Whether the final picture is the given layer's picture cut to the photo rectangle.
    bool isLayerCutToRect(const UIImagePtr& finalImage, const UIImagePtr& layer) const {
        const CGFloat scale = layer->scale();
        const CGImageRef cut = finalImage->CGImage();
        const auto left = static_cast<size_t>(rect.origin.x * scale);
        const auto top = static_cast<size_t>(rect.origin.y * scale);
        for (size_t y = 0; y < cut->height(); ++y) {
            if (std::memcmp(cut->pixel(0, y), layer->CGImage()->pixel(left, top + y), cut->width() * 4) != 0) {
                return false;
            }
        }
        return true;
    }

    TempDirectory album;
    CGRect rect{};
};

TEST_F(MaskEditorFinalPicture, SaveWithoutStrokesPresentsTheShareScreenWithThePhotoRectangle) {
    const auto share = save();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->modalPresentationStyle(), UIModalPresentationCurrentContext);
    EXPECT_EQ(navigation->topViewController(), editor) << "the editor stays on its stack under the share screen";

    const UIImagePtr finalImage = share->finalImage();
    ASSERT_NE(finalImage->CGImage(), nullptr);
    EXPECT_EQ(finalImage->size().width, rect.size.width);
    EXPECT_EQ(finalImage->size().height, rect.size.height);
    EXPECT_EQ(finalImage->scale(), UIScreen::mainScreen()->scale());
    EXPECT_TRUE(isLayerCutToRect(finalImage, editor->frontimgView()->image()));
    EXPECT_EQ(share->finalImageView()->image(), finalImage);
}

TEST_F(MaskEditorFinalPicture, SaveAfterAStrokeShowsTheEffectWhereErasedAndNothingOfTheMargin) {
    // From the transparent margin above the photo down into it.
    stroke({CGPointMake(100, 200), CGPointMake(100, 300), CGPointMake(100, 400)});
    const auto front = editor->frontimgView()->image();
    const auto rear = editor->rearimgView()->image();
    ASSERT_EQ(pixelAt(front, CGPointMake(100, 350))[3], 0) << "the stroke erased the photo";

    const auto share = save();
    ASSERT_NE(share, nullptr);
    const UIImagePtr finalImage = share->finalImage();
    EXPECT_EQ(finalImage->size().height, rect.size.height) << "the margins are cut away";
    const CGFloat top = rect.origin.y;
    EXPECT_TRUE(samePixel(pixelAt(finalImage, CGPointMake(100, 350 - top)), pixelAt(rear, CGPointMake(100, 350))))
        << "the effect shows where the photo was erased";
    EXPECT_TRUE(samePixel(pixelAt(finalImage, CGPointMake(300, 100)), pixelAt(front, CGPointMake(300, 100 + top))))
        << "the photo covers the effect elsewhere";
    EXPECT_EQ(pixelAt(finalImage, CGPointMake(300, 0))[3], 255) << "the first row is the photo's, not the margin's";
}

TEST_F(MaskEditorFinalPicture, SaveSelectsTheSaveButtonAloneInTheBarAndKeepsTheEdit) {
    stroke({CGPointMake(100, 300), CGPointMake(200, 400)});
    const auto strokes = editor->stack();
    for (const auto& subview : editor->btnContainerView()->subviews()) {
        if (const auto button = std::dynamic_pointer_cast<UIButton>(subview)) button->setSelected(true);
    }

    const auto share = save();
    ASSERT_NE(share, nullptr);
    for (const auto& subview : editor->btnContainerView()->subviews()) {
        if (const auto button = std::dynamic_pointer_cast<UIButton>(subview)) {
            EXPECT_EQ(button->isSelected(), button->tag() == saveButtonTag) << "button tagged " << button->tag();
        }
    }
    EXPECT_EQ(editor->stack(), strokes);
    EXPECT_TRUE(editor->undo()->isEnabled());
}

TEST_F(MaskEditorFinalPicture, ALayerThatCannotBeScaledPresentsNothingAndKeepsTheEdit) {
    stroke({CGPointMake(100, 300), CGPointMake(200, 400)});
    const auto strokes = editor->stack();
    editor->setImgaeRect(CGRectMake(0, 256, 0, 0));
    NSLogCapture log;

    EXPECT_EQ(save(), nullptr);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "could not scale image"), log.lines().end());
    EXPECT_EQ(editor->stack(), strokes);
}

TEST_F(MaskEditorFinalPicture, TheAlbumReceivesTheFinalPictureAtItsPixelSize) {
    stroke({CGPointMake(100, 300), CGPointMake(200, 400)});
    const auto share = save();
    ASSERT_NE(share, nullptr);

    tapView(share->savetoLibBtn());
    settle();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(album.path() / "Album")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const auto saved = UIImageWithContentsOfFile(files[0].string());
    ASSERT_NE(saved, nullptr);
    const CGFloat scale = UIScreen::mainScreen()->scale();
    EXPECT_EQ(saved->CGImage()->width(), static_cast<size_t>(rect.size.width * scale));
    EXPECT_EQ(saved->CGImage()->height(), static_cast<size_t>(rect.size.height * scale));
    EXPECT_TRUE(samePixels(saved, share->finalImage()));
}

}  // namespace
