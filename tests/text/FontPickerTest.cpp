#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIFont.h"
#include "tests/text/TextEditorFixture.h"
#include "text/FontCell.h"
#include "text/FontLists.h"

namespace {

class FontPicker : public TextEditorFixture {
protected:
    std::shared_ptr<FontCell> fontCell(long item) {
        const auto list = editor->fontCollection();
        list->scrollToItemAtIndexPath({item, 0}, UICollectionViewScrollPositionCenteredHorizontally, false);
        list->layoutIfNeeded();
        return std::dynamic_pointer_cast<FontCell>(list->cellForItemAtIndexPath({item, 0}));
    }

    void chooseFont(long item) {
        editor->didSelectItemAtIndexPath(editor->fontCollection(), {item, 0});
        settle();
    }

    static bool hasColor(const UIColorPtr& color, CGFloat red, CGFloat green, CGFloat blue) {
        CGFloat r = 0, g = 0, b = 0, a = 0;
        return color->getRed(&r, &g, &b, &a) && r == red / 255 && g == green / 255 && b == blue / 255 && a == 1;
    }
};

// Sixty-eight fonts in cells of 110 x 80; each cell shows its word in its font at 30 points over a
// faint, upside-down mirror of it with a soft shadow.
TEST_F(FontPicker, CellsShowTheWordAndItsMirror) {
    openEditor();
    const auto list = editor->fontCollection();
    EXPECT_EQ(editor->numberOfItemsInSection(list, 0), 68);
    EXPECT_EQ(editor->sizeForItemAtIndexPath(list, list->collectionViewLayout(), {40, 0}), CGSizeMake(110, 80));

    const auto cell = fontCell(0);
    ASSERT_TRUE(cell);
    const auto word = cell->fontLblName();
    const auto mirror = cell->oppositeLbl();
    EXPECT_EQ(word->text(), "Clarity");
    EXPECT_EQ(word->font()->fontName(), "Helvetica Neue");
    EXPECT_EQ(word->font()->pointSize(), 30);
    EXPECT_EQ(word->layer()->cornerRadius(), 10);
    EXPECT_TRUE(word->layer()->masksToBounds());
    EXPECT_EQ(mirror->text(), "Clarity");
    EXPECT_EQ(mirror->font()->fontName(), "Helvetica Neue");
    EXPECT_NEAR(mirror->alpha(), 0.1, 1e-6);
    EXPECT_EQ(mirror->transform(), CGAffineTransformMakeScale(1, -1));
    EXPECT_FALSE(mirror->layer()->masksToBounds());
    EXPECT_EQ(mirror->layer()->shadowOffset(), CGSizeMake(4, 4));
    EXPECT_EQ(mirror->layer()->shadowOpacity(), 0.5f);
    EXPECT_EQ(mirror->layer()->shadowRadius(), 5);
}

// Needs the shipped faces. Items 0 and 13 both show "Clarity", in "Helvetica Neue" and in
// "Amandita".
TEST_F(FontPicker, ItemsZeroAndThirteenShowTheSameWordInTwoFonts) {
    openEditor();
    for (const auto& [item, fontName] : {std::pair<long, const char*>{0, "Helvetica Neue"}, {13, "Amandita"}}) {
        const auto cell = fontCell(item);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->fontLblName()->text(), "Clarity");
        EXPECT_EQ(cell->fontLblName()->font()->fontName(), fontName);
    }
}

// The chosen word is pink and every other word near-black, also one never chosen and one whose
// reused cell showed the chosen word before; the mirrors keep the scene's colour.
TEST_F(FontPicker, OnlyTheChosenWordIsPink) {
    openEditor();
    editor->textviewcrossBtn(nullptr);
    editor->fontPanelUpAnimation();
    settle();
    const auto list = editor->fontCollection();
    const auto cell = fontCell(2);
    tapView(cell);
    EXPECT_TRUE(hasColor(cell->fontLblName()->textColor(), 255, 10, 84));
    for (const auto& visible : list->visibleCells()) {
        const auto shown = std::static_pointer_cast<FontCell>(visible);
        if (list->indexPathForCell(visible)->item == 2) continue;
        EXPECT_TRUE(hasColor(shown->fontLblName()->textColor(), 20, 20, 20));
        EXPECT_TRUE(hasColor(shown->oppositeLbl()->textColor(), 20, 20, 20));
    }
    // Far along the list every cell is a reused one, the chosen one's among them.
    const auto far = fontCell(60);
    ASSERT_TRUE(far);
    EXPECT_TRUE(hasColor(far->fontLblName()->textColor(), 20, 20, 20));
    EXPECT_EQ(list->indexPathsForSelectedItems(), (std::vector<NSIndexPath>{{2, 0}}));
}

// Choosing a font changes the selected text's typeface and keeps its size; the panel stays up.
TEST_F(FontPicker, AChoiceKeepsThePointSize) {
    openEditor();
    typeAndConfirm("Sized");
    const auto label = editor->stickerLbl();
    label->setFont(UIFont::systemFontOfSize(48));
    editor->fontPanelUpAnimation();
    chooseFont(0);
    EXPECT_EQ(label->font()->fontName(), "Helvetica Neue");
    EXPECT_EQ(label->font()->pointSize(), 48);
    EXPECT_EQ(editor->fontViewbottomConst()->constant(), 0);
}

// Needs the shipped faces: the chosen face is the one the item names.
TEST_F(FontPicker, AChoiceGivesTheItemsFace) {
    openEditor();
    typeAndConfirm("Slab");
    chooseFont(35);
    EXPECT_EQ(editor->stickerLbl()->font()->fontName(), "AlfaSlabOne-Regular");
    EXPECT_EQ(editor->stickerLbl()->font()->pointSize(), 35);
}

// With no selected text a choice only scrolls the list and moves the highlight.
TEST_F(FontPicker, AChoiceWithoutSelectionOnlyMovesTheHighlight) {
    openEditor();
    typeAndConfirm("Alone");
    editor->setTagValue(0);
    editor->fontPanelUpAnimation();
    settle();
    const auto font = editor->stickerLbl()->font();
    const auto list = editor->fontCollection();
    const auto cell = list->cellForItemAtIndexPath({2, 0});
    ASSERT_TRUE(cell);
    tapView(cell);
    settle();
    EXPECT_EQ(editor->stickerLbl()->font(), font);
    EXPECT_EQ(list->indexPathsForSelectedItems(), (std::vector<NSIndexPath>{{2, 0}}));
    EXPECT_NEAR(list->contentOffset().x + list->bounds().size.width / 2, CGRectGetMidX(cell->frame()), 1e-9);
}

// Needs "Rubik-Bold". Cancel gives the selected text the standard sticker font at 30 points,
// whatever it had, and puts the panel away; done only puts it away.
TEST_F(FontPicker, CancelGivesTheStandardFontAndDoneKeepsTheChoice) {
    openEditor();
    typeAndConfirm("Back");
    const auto label = editor->stickerLbl();
    label->setFont(UIFont::systemFontOfSize(60));
    editor->fontPanelUpAnimation();
    chooseFont(5);
    chooseFont(0);
    editor->fontViewcrossBtn(nullptr);
    EXPECT_EQ(label->font()->fontName(), "Rubik-Bold");
    EXPECT_EQ(label->font()->pointSize(), 30);
    EXPECT_EQ(editor->fontViewbottomConst()->constant(), -250);
    EXPECT_EQ(editor->view()->subviews().back(), editor->fontView());

    editor->fontPanelUpAnimation();
    chooseFont(0);
    editor->fontViewdoneBtn(nullptr);
    EXPECT_EQ(label->font()->fontName(), "Helvetica Neue");
    EXPECT_EQ(editor->fontViewbottomConst()->constant(), -250);
}

// Needs the shipped faces: every name of the list resolves to a face.
TEST(FontList, EveryNameResolves) {
    for (const auto name : fontNames) {
        const auto font = UIFont::fontWithName(std::string(name), 30);
        EXPECT_TRUE(font) << name;
    }
}

// Needs the shipped faces: the same word in each of the sixty-eight fonts looks different in at
// least sixty of them.
TEST(FontList, TheFacesLookDifferent) {
    std::set<std::vector<uint8_t>> renderings;
    for (const auto name : fontNames) {
        const auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 220, 60));
        label->setText("Clarity");
        label->setFont(UIFont::fontWithName(std::string(name), 30));
        UIGraphicsBeginImageContextWithOptions(label->bounds().size, false, 1);
        label->layer()->renderInContext(UIGraphicsGetCurrentContext());
        const UIImagePtr image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        const CGImageRef bitmap = image->CGImage();
        const uint8_t* pixels = bitmap->pixel(0, 0);
        renderings.emplace(pixels, pixels + bitmap->bytesPerRow() * bitmap->height());
    }
    EXPECT_GE(renderings.size(), 60u);
}

}  // namespace
