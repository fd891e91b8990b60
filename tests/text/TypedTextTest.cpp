#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIViewRenderer.h"
#include "tests/text/TextEditorFixture.h"
#include "text/FontLists.h"

namespace {

struct TypedCase {
    const char* name;
    const char* typed;
    // The font chosen in the font panel after the sticker is made; empty keeps "Rubik-Bold".
    std::string_view chosenFont;
    // The families of the faces the sticker's glyphs come from: the chosen face wherever it has
    // the characters, a fallback face for the rest.
    std::set<std::string> families;
    size_t minimumLines;
};

const TypedCase kTypedCases[] = {
    {"LongWord", "Supercalifragilisticexpialidocious", "", {"Rubik"}, 2},
    {"TwoHebrewWords", "שלום עולם", "", {"Rubik"}, 1},
    {"ArabicWithDigits", "مرحبا 2026 ٢٠٢٦", "", {"Rubik"}, 1},
    {"LatinWithCombiningMarks", "Ame\u0301lie n\u0303o Zoe\u0308", "", {"Rubik"}, 1},
    {"EmojiWithSkinToneAndJoiners", "Café 👨‍👩‍👧\n👍🏽 👩🏿‍💻", "", {"Rubik", "Noto Color Emoji"}, 2},
    {"HebrewInAFaceWithoutIt", "שלום עולם", "WatermelonScriptDemo", {"DejaVu Sans"}, 1},
    {"CyrillicInTheChosenFace", "Привет, мир", "Mont-HeavyDEMO", {"Montserrat Black"}, 1},
    {"GreekInTheChosenFace", "Καλημέρα κόσμε", "Blackout-Midnight", {"Dela Gothic One"}, 1},
};

class TypedText : public TextEditorFixture, public testing::WithParamInterface<TypedCase> {
protected:
    void chooseFont(std::string_view name) {
        const auto found = std::find(fontNames.begin(), fontNames.end(), name);
        ASSERT_NE(found, fontNames.end()) << name;
        editor->didSelectItemAtIndexPath(editor->fontCollection(), {found - fontNames.begin(), 0});
        settle();
    }
};

// A new sticker's label is sized to its own measured text, so it shows every line of it, each
// character drawn by the chosen face where that face has it and by a fallback face otherwise,
// never as a box, and with no hyphen where a long word breaks.
TEST_P(TypedText, ShowsEveryCharacterAndLineInTheChosenFace) {
    const TypedCase& example = GetParam();
    openEditor();
    typeAndConfirm(example.typed);
    if (!example.chosenFont.empty()) chooseFont(example.chosenFont);
    const auto label = editor->stickerLbl();
    ASSERT_EQ(label->text(), example.typed);

    const TextLayout::ShownText shown = label->shownText();
    EXPECT_FALSE(shown.truncated);
    ASSERT_GE(shown.lines.size(), example.minimumLines);
    const std::string typed = example.typed;
    size_t next = 0;
    std::set<std::string> families;
    for (const auto& line : shown.lines) {
        // A typed line break ends a line and belongs to none.
        if (next < typed.size() && typed[next] == '\n') ++next;
        EXPECT_EQ(line.first, next) << "a line starts where the one before it did not end";
        next = line.last;
        for (const auto& run : line.runs) {
            SCOPED_TRACE(typed.substr(run.first, run.last - run.first));
            EXPECT_FALSE(run.missingGlyphs);
            EXPECT_FALSE(run.addedHyphen);
            families.insert(run.family);
        }
    }
    EXPECT_EQ(next, typed.size());
    EXPECT_EQ(families, example.families);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedText, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& typed) { return std::string(typed.param.name); });

// Whether a pixel is clearly coloured: no grey level, as black, white or the text's own colour
// mixed with the background, could give it.
bool isColourful(const uint8_t* pixel) {
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    return pixel[3] > 200 && std::max({red, green, blue}) - std::min({red, green, blue}) > 80;
}

size_t colourfulPixels(const CGImage& image, size_t left, size_t top, size_t width, size_t height) {
    size_t count = 0;
    for (size_t y = top; y < top + height && y < image.height(); ++y) {
        for (size_t x = left; x < left + width && x < image.width(); ++x) count += isColourful(image.pixel(x, y));
    }
    return count;
}

using TypedEmoji = TextEditorFixture;

// A white picture that the editor's picture area shows at its own size, on whole pixels of the
// screen, so that the screen's pixels and the saved picture's line up one to one.
UIImagePtr whitePicture() {
    const CGSize size = CGSizeMake(345, 500);
    UIGraphicsBeginImageContextWithOptions(size, true, 0);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::whiteColor()->CGColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, size.width, size.height));
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

// An emoji sticker draws in colour over the grey-free parts of the photo, and the saved picture
// holds exactly what the frame shows on the screen.
TEST_F(TypedEmoji, DrawInColourOnTheStickerAndInTheSavedPicture) {
    // The photo behind the sticker is plain white, so that any colour comes from the emoji.
    openEditor(whitePicture());
    typeAndConfirm("👍🏽 🍊");
    const auto frame = editor->maincontainerView();
    const UIImagePtr saved = TextViewController::renderImage(frame);
    ASSERT_TRUE(saved);
    const CGFloat scale = saved->scale();

    const DeviceProfile& device = DeviceProfile::current();
    const CGContextRef screen = CGBitmapContextCreate(static_cast<size_t>(device.screenSize.width * scale),
                                                      static_cast<size_t>(device.screenSize.height * scale), true, scale);
    UIViewRenderer::renderTree(screen, *window);
    const auto shown = CGBitmapContextCreateImage(screen);

    const CGRect label = editor->stickerLbl()->convertRectToView(editor->stickerLbl()->bounds(), frame);
    const CGRect frameOnScreen = TextEditorFixture::frameOnScreen(frame);
    ASSERT_EQ(frameOnScreen.size, saved->size());
    const auto left = static_cast<size_t>(label.origin.x * scale), top = static_cast<size_t>(label.origin.y * scale);
    const auto width = static_cast<size_t>(label.size.width * scale), height = static_cast<size_t>(label.size.height * scale);
    EXPECT_GT(colourfulPixels(*saved->CGImage(), left, top, width, height), 100u);

    const auto screenLeft = static_cast<size_t>(std::lround(frameOnScreen.origin.x * scale));
    const auto screenTop = static_cast<size_t>(std::lround(frameOnScreen.origin.y * scale));
    int worst = 0;
    for (size_t y = top; y < top + height; ++y) {
        for (size_t x = left; x < left + width; ++x) {
            const uint8_t* a = saved->CGImage()->pixel(x, y);
            const uint8_t* b = shown->pixel(screenLeft + x, screenTop + y);
            for (int channel = 0; channel < 3; ++channel) worst = std::max(worst, std::abs(a[channel] - b[channel]));
        }
    }
    EXPECT_LE(worst, 2);
}

// The text box shows emoji in colour while they are typed.
TEST_F(TypedEmoji, DrawInColourInTheTextBox) {
    openEditor();
    const auto textBox = editor->textBox();
    ASSERT_TRUE(textBox->isFirstResponder());
    textBox->insertText("👍🏽🍊");
    const CGFloat scale = 2;
    const CGSize size = textBox->bounds().size;
    const CGContextRef context = CGBitmapContextCreate(static_cast<size_t>(size.width * scale),
                                                       static_cast<size_t>(size.height * scale), false, scale);
    UIViewRenderer::renderInOwnBounds(context, *textBox);
    const auto drawn = CGBitmapContextCreateImage(context);
    EXPECT_GT(colourfulPixels(*drawn, 0, 0, drawn->width(), drawn->height()), 100u);
}

}  // namespace
