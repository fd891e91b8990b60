#include <gtest/gtest.h>

#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "tests/support/GeometryExpectations.h"
#include "tests/text/TextEditorFixture.h"
#include "text/ColorTargetLabel.h"

namespace {

using TextStickers = TextEditorFixture;

std::vector<long> tagsOf(const auto& views) {
    std::vector<long> tags;
    for (const auto& view : views) tags.push_back(view->tag());
    return tags;
}

// Tags come from the count and are never reused: a closed sticker stays in both lists.
TEST_F(TextStickers, TakeTagsInOrderAndStayListedWhenClosed) {
    openEditor();
    setColorTargetLabel(nullptr);
    typeAndConfirm("one");
    const auto first = editor->tamblorstickerView();
    EXPECT_EQ(editor->tagValue(), 1);
    first->setCenter(CGPointMake(first->center().x, 100));
    typeAndConfirm("two");
    EXPECT_EQ(editor->tagValue(), 2);
    // Selected by being made, but the colour target still names no label until one is tapped.
    EXPECT_EQ(colorTargetLabel(), nullptr);

    tapView(first->closeImageView());
    ASSERT_EQ(first->superview(), nullptr);
    typeAndConfirm("three");

    EXPECT_EQ(tagsOf(editor->allStickerView()), (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(tagsOf(editor->stickerLblArr()), (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(editor->count(), 4);
    EXPECT_EQ(editor->tagValue(), 3);
    EXPECT_EQ(editor->stickerLbl()->text(), "three");
}

// A new sticker is centred on the picture, with its label 120 points narrower than the picture and
// its 30-point handles, above the picture views.
TEST_F(TextStickers, AreCentredOnThePictureAboveIt) {
    openEditor();
    typeAndConfirm("Centre");
    const auto sticker = editor->tamblorstickerView();
    const CGRect picture = editor->maincontainerView()->bounds();
    EXPECT_EQ(sticker->superview(), editor->maincontainerView());
    EXPECT_EQ(editor->maincontainerView()->subviews().back(), sticker);
    EXPECT_NEAR(sticker->center().x, CGRectGetMidX(picture), 1e-9);
    EXPECT_NEAR(sticker->center().y, CGRectGetMidY(picture), 1e-9);
    EXPECT_NEAR(editor->stickerLbl()->bounds().size.width, picture.size.width - 120, 1e-9);
    EXPECT_NEAR(sticker->bounds().size.width, picture.size.width - 120 + 30, 1e-9);
    EXPECT_TRUE(sticker->showEditingHandlers());
    EXPECT_EQ(editor->stickerLbl()->numberOfLines(), 0);
    // Done with text leaves the size slider up and the overlay closed and empty.
    EXPECT_FALSE(editor->sizeSlider()->isHidden());
    EXPECT_TRUE(editor->opacitySlider()->isHidden());
    EXPECT_TRUE(editor->textView()->isHidden());
    EXPECT_EQ(editor->textBox()->text(), "");
}

struct EntryCase {
    const char* name;
    const char* typed;
    bool makesSticker;
};

class TextEntry : public TextEditorFixture, public testing::WithParamInterface<EntryCase> {};

// Blank text, by any Unicode white space or line break, makes no sticker; other text is kept
// exactly as typed, spaces at its ends included.
TEST_P(TextEntry, MakesAStickerOnlyFromTextThatIsNotBlank) {
    const EntryCase& example = GetParam();
    openEditor();
    typeAndConfirm(example.typed);
    ASSERT_EQ(editor->allStickerView().size(), example.makesSticker ? 1u : 0u);
    EXPECT_FALSE(editor->stickertagVar());
    EXPECT_TRUE(editor->textView()->isHidden());
    if (example.makesSticker) {
        EXPECT_EQ(editor->stickerLbl()->text(), example.typed);
    } else {
        EXPECT_EQ(editor->stickerLbl()->text(), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextEntry,
                         testing::Values(EntryCase{"Empty", "", false},
                                         EntryCase{"SpacesAndNewlines", "  \n\t \r\n", false},
                                         EntryCase{"UnicodeSpaces", "\u00a0\u2003\u3000\u2028\u0085\v", false},
                                         EntryCase{"PaddedWord", "   word  ", true},
                                         EntryCase{"WordBetweenLines", "\nHi there\n", true},
                                         EntryCase{"SpaceInsideOnly", "a b", true}),
                         [](const testing::TestParamInfo<EntryCase>& item) { return std::string(item.param.name); });

// The cross abandons the entry: no sticker, and an edit in progress ends without change.
TEST_F(TextStickers, CrossAbandonsTheEntry) {
    openEditor();
    typeAndConfirm("Keep");
    editor->tamblorstickerView()->setCenter(CGPointMake(40, 40));
    doubleTapView(editor->stickerLbl());
    ASSERT_TRUE(editor->stickertagVar());
    EXPECT_FALSE(editor->textView()->isHidden());
    EXPECT_EQ(editor->textBox()->text(), "Keep");

    editor->textBox()->setText("Changed");
    editor->textviewcrossBtn(nullptr);
    EXPECT_FALSE(editor->stickertagVar());
    EXPECT_TRUE(editor->textView()->isHidden());
    EXPECT_EQ(editor->stickerLbl()->text(), "Keep");
    EXPECT_EQ(editor->allStickerView().size(), 1u);
}

// Needs the font "Rubik-Bold" to resolve. An edit rewrites the sticker's label in that font at 30
// points, allows as many lines as the text has characters, and moves the sticker back to the middle
// of the picture with the edited-sticker handles shown.
TEST_F(TextStickers, EditResetsTheFontAndRecentres) {
    openEditor();
    typeAndConfirm("First");
    typeAndConfirm("Second");
    const auto first = editor->allStickerView()[0];
    const auto label = editor->stickerLblArr()[0];
    first->setCenter(CGPointMake(60, 60));
    doubleTapView(label);
    ASSERT_EQ(editor->doubleTag(), 1);

    typeAndConfirm("Edited words");
    EXPECT_EQ(label->text(), "Edited words");
    ASSERT_NE(label->font(), nullptr);
    EXPECT_EQ(label->font()->fontName(), "Rubik-Bold");
    EXPECT_EQ(label->font()->pointSize(), 30);
    EXPECT_EQ(label->numberOfLines(), 12);
    const CGRect picture = editor->containerView()->bounds();
    EXPECT_NEAR(first->center().x, CGRectGetMidX(picture), 1e-9);
    EXPECT_NEAR(first->center().y, CGRectGetMidY(picture), 1e-9);
    EXPECT_TRUE(first->showEditingHandlers());
    EXPECT_FALSE(editor->stickertagVar());
    // Editing makes no new sticker and leaves the other one alone.
    EXPECT_EQ(editor->allStickerView().size(), 2u);
    EXPECT_EQ(editor->stickerLblArr()[1]->text(), "Second");
}

// Tapping one sticker does not deselect another; a tap on the picture deselects them all but
// leaves the selection that the tools act on.
TEST_F(TextStickers, TapsSelectWithoutDeselectingOthers) {
    openEditor();
    typeAndConfirm("Left");
    typeAndConfirm("Right");
    const auto left = editor->allStickerView()[0];
    const auto right = editor->allStickerView()[1];
    left->setCenter(CGPointMake(left->center().x, 80));
    right->setCenter(CGPointMake(right->center().x, 300));

    tapAt(CGPointMake(CGRectGetMidX(frameOnScreen(editor->containerView())), CGRectGetMaxY(frameOnScreen(editor->containerView())) - 20));
    EXPECT_FALSE(left->showEditingHandlers());
    EXPECT_FALSE(right->showEditingHandlers());
    EXPECT_EQ(editor->tagValue(), 2);

    tapView(editor->stickerLblArr()[0]);
    tapView(editor->stickerLblArr()[1]);
    EXPECT_TRUE(left->showEditingHandlers());
    EXPECT_TRUE(right->showEditingHandlers());
    EXPECT_TRUE(left->enableClose());
    EXPECT_TRUE(right->enableRotate());
    EXPECT_EQ(editor->tagValue(), 2);
    EXPECT_EQ(colorTargetLabel(), editor->stickerLblArr()[1]);
    EXPECT_EQ(editor->maincontainerView()->subviews().back(), right);
}

// labelHeight measures wrapped text: more words in the same width never take fewer lines.
TEST(TextLabelHeight, GrowsWithWrappedText) {
    const UIFontPtr font = UIFont::fontWithName("Helvetica Neue", 40);
    const CGFloat one = TextViewController::labelHeight("Word", font, 200);
    const CGFloat many = TextViewController::labelHeight("Word word word word word word", font, 200);
    EXPECT_GT(one, 0);
    // Three lines or more; a wrapped line adds a little less than a lone line's height.
    EXPECT_GT(many, 2.5 * one);
}

}  // namespace

namespace {

// A sticker follows a drag over the picture, with its tap recognisers in place.
TEST_F(TextStickers, FollowADrag) {
    openEditor();
    typeAndConfirm("Drag");
    const auto sticker = editor->tamblorstickerView();
    const CGPoint centre = sticker->center();
    const CGPoint start = centreOnScreen(editor->stickerLbl());
    const auto touches = window->touchDispatcher();
    touches->touchDown(start);
    for (int step = 1; step <= 10; ++step) touches->touchMove(CGPointMake(start.x + 3 * step, start.y + 2 * step));
    const CGPoint end = CGPointMake(start.x + 30, start.y + 20);
    touches->touchUp(end);
    settle();
    // The pan begins at the first move 10 points or more from touch-down (the third, 10.8 points
    // away); from there the centre follows the finger, measured in the picture's own points.
    const auto picture = sticker->superview();
    const CGPoint from = picture->convertPointFromView(CGPointMake(start.x + 9, start.y + 6), nullptr);
    const CGPoint to = picture->convertPointFromView(end, nullptr);
    expectPoint(sticker->center(), CGPointMake(centre.x + to.x - from.x, centre.y + to.y - from.y));
}

}  // namespace
