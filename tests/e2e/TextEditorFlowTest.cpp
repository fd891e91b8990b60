#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/graphics/AVMakeRect.h"
#include "platform/graphics/UIColor.h"
#include "tests/e2e/AppFlowFixture.h"

namespace {

// A yellow photo, against which the black letters of a sticker stand out.
UIImagePtr yellowPhoto() {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(400, 200), true, 1);
    UIColor::colorWithRed(240 / 255.0, 200 / 255.0, 40 / 255.0, 1)->setFill();
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 400, 200));
    UIImagePtr photo = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return photo;
}

const Pixel yellow{40, 200, 240, 255};

// Whether a dumped view's field holds that text (fields a view does not have are null).
bool fieldIs(const nlohmann::json& node, const char* field, const std::string& text) {
    const auto value = node.find(field);
    return value != node.end() && value->is_string() && *value == text;
}

// The first view in the dumped tree that the outlet names, and whether any view shows the text.
const nlohmann::json* outletNamed(const nlohmann::json& node, const std::string& outlet) {
    if (fieldIs(node, "outlet", outlet)) return &node;
    for (const auto& child : node.at("subviews")) {
        if (const auto* found = outletNamed(child, outlet)) return found;
    }
    return nullptr;
}

bool showsText(const nlohmann::json& node, const std::string& text) {
    if (fieldIs(node, "text", text)) return true;
    for (const auto& child : node.at("subviews")) {
        if (showsText(child, text)) return true;
    }
    return false;
}

nlohmann::json readDump(const std::filesystem::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

// The frame's size in points: the screen-sized picture fitted into the picture area.
CGSize frameSize(const nlohmann::json& dump) {
    const auto* area = outletNamed(dump["window"], "imageContainerView");
    EXPECT_NE(area, nullptr);
    if (!area) return CGSizeZero;
    const auto& frame = (*area)["frame"];
    return AVMakeRectWithAspectRatioInsideRect(CGSizeMake(375, 812),
                                               CGRectMake(0, 0, frame[2].get<double>(), frame[3].get<double>()))
        .size;
}

using TextEditorFlow = AppFlow;

TEST_F(TextEditorFlow, AWordOnThePhotoIsSavedToTheAlbum) {
    writePhoto(yellowPhoto());
    ASSERT_EQ(runScript("text_editor_save_to_album.txt"), 0);
    const nlohmann::json dump = readDump(folder.path() / "editor.json");
    EXPECT_TRUE(showsText(dump["window"], "WORD"));
    const CGSize frame = frameSize(dump);

    const UIImagePtr picture = onlyAlbumPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CGImage()->width(), static_cast<size_t>(std::ceil(frame.width * 3)));
    EXPECT_EQ(picture->CGImage()->height(), static_cast<size_t>(std::ceil(frame.height * 3)));

    // The photo's margins stay transparent; beside the word the photo shows, and in the middle
    // the word's dark letters lie over it.
    const CGPoint middle = CGPointMake(frame.width / 2, frame.height / 2);
    EXPECT_EQ(pixelAt(picture, CGPointMake(4, 4))[3], 0);
    EXPECT_TRUE(near(pixelAt(picture, CGPointMake(4, middle.y)), yellow, 2));
    int letterPixels = 0;
    for (CGFloat x = middle.x - 40; x < middle.x + 40; x += 1) {
        for (CGFloat y = middle.y - 10; y < middle.y + 10; y += 1) {
            const Pixel pixel = pixelAt(picture, CGPointMake(x, y));
            if (pixel[3] == 255 && pixel[1] < 80 && pixel[2] < 80) ++letterPixels;
        }
    }
    EXPECT_GT(letterPixels, 50);
}

TEST_F(TextEditorFlow, PaddedTextKeepsItsSpacesAndAPinchedPictureIsSavedZoomed) {
    writePhoto(yellowPhoto());
    ASSERT_EQ(runScript("text_editor_zoom_padded_text.txt"), 0);
    const nlohmann::json dump = readDump(folder.path() / "zoomed.json");
    EXPECT_TRUE(showsText(dump["window"], "  Hi  "));
    const CGSize frame = frameSize(dump);

    // Zoomed 2.5 times about a point 96 points below the frame's top, the photo's band (192 to
    // 308 points down the frame) now starts 336 points down and runs past the bottom; above it
    // the picture's transparent margin has grown.
    const UIImagePtr picture = onlyAlbumPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CGImage()->width(), static_cast<size_t>(std::ceil(frame.width * 3)));
    EXPECT_EQ(pixelAt(picture, CGPointMake(4, 320))[3], 0);
    EXPECT_TRUE(near(pixelAt(picture, CGPointMake(4, 360)), yellow, 2));
    EXPECT_TRUE(near(pixelAt(picture, CGPointMake(4, 490)), yellow, 2));
}

}  // namespace
