#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIColor.h"
#include "tests/e2e/AppFlowFixture.h"

namespace {

// A pale grey photo, against which the coloured word stands out.
UIImagePtr palePhoto() {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(400, 200), true, 1);
    UIColor::colorWithWhite(0.85, 1)->setFill();
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 400, 200));
    UIImagePtr photo = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return photo;
}

// The colour of dot 29 in (blue, green, red, alpha).
const Pixel pink{84, 10, 255, 255};

// The smallest rectangle, in points, around the pixels of the picture that show the colour.
std::optional<CGRect> boundsOfColour(const UIImagePtr& picture, const Pixel& colour) {
    const CGImageRef bitmap = picture->CGImage();
    size_t left = bitmap->width(), right = 0, top = bitmap->height(), bottom = 0;
    for (size_t y = 0; y < bitmap->height(); ++y) {
        for (size_t x = 0; x < bitmap->width(); ++x) {
            const uint8_t* p = bitmap->pixel(x, y);
            if (!near({p[0], p[1], p[2], p[3]}, colour, 2)) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right <= left) return std::nullopt;
    const CGFloat scale = picture->scale();
    return CGRectMake(CGFloat(left) / scale, CGFloat(top) / scale, CGFloat(right - left) / scale,
                      CGFloat(bottom - top) / scale);
}

bool showsText(const nlohmann::json& node, const std::string& text) {
    if (node["text"].is_string() && node["text"] == text) return true;
    for (const auto& child : node["subviews"]) {
        if (showsText(child, text)) return true;
    }
    return false;
}

nlohmann::json readDump(const std::filesystem::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

using TextToolsFlow = AppFlow;

// Cap, a font, dot 29 and the size slider on one word: the album's picture shows the upper-case
// word in pink, as large as the enlarged sticker shows it on screen.
TEST_F(TextToolsFlow, AStyledWordIsSavedToTheAlbum) {
    writePhoto(palePhoto());
    ASSERT_EQ(runScript("text_tools_save_to_album.txt"), 0);
    EXPECT_TRUE(showsText(readDump(folder.path() / "before.json")["window"], "WORD"));
    EXPECT_TRUE(showsText(readDump(folder.path() / "sized.json")["window"], "WORD"));

    const auto before = boundsOfColour(snapshot("before.png"), pink);
    const auto sized = boundsOfColour(snapshot("sized.png"), pink);
    ASSERT_TRUE(before && sized) << "the word is pink on screen";
    EXPECT_GT(sized->size.width, before->size.width * 1.2) << "the size slider enlarged the word";
    EXPECT_GT(sized->size.height, before->size.height * 1.2);

    const UIImagePtr picture = onlyAlbumPicture();
    ASSERT_NE(picture, nullptr);
    const auto saved = boundsOfColour(picture, pink);
    ASSERT_TRUE(saved) << "the saved word is pink";
    EXPECT_NEAR(saved->size.width, sized->size.width, 1);
    EXPECT_NEAR(saved->size.height, sized->size.height, 1);
}

}  // namespace
