#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITextView.h"
#include "tests/text/TextEditorFixture.h"
#include "text/BtnsCell.h"
#include "text/ToolLists.h"

namespace {

enum ToolItem : long { Add, Font, Color, Size, Shadow, Spacing, LineUp, Cap, Align, Opacity };

class ToolStrip : public TextEditorFixture {
protected:
    void choose(long item) {
        editor->didSelectItemAtIndexPath(editor->btnCollection(), {item, 0});
        settle();
    }

    std::vector<std::shared_ptr<UIView>> controls() const {
        return {editor->sizeSlider(),     editor->shadowSlider(),  editor->SpacingHSlider(),
                editor->SpacingVSlider(), editor->opacitySlider(), editor->buttonScrollView()};
    }

    void showEveryControl() {
        for (const auto& control : controls()) control->setHidden(false);
    }

    // Which of the five sliders and the dot row are shown, in the order of controls().
    std::vector<bool> shownControls() const {
        std::vector<bool> shown;
        for (const auto& control : controls()) shown.push_back(!control->isHidden());
        return shown;
    }

    std::vector<CGFloat> panelConstants() const {
        return {editor->multicolorBottomConst()->constant(), editor->alertViewBottomConst()->constant(),
                editor->fontViewbottomConst()->constant()};
    }

    static bool hasColor(const UIColorPtr& color, CGFloat red, CGFloat green, CGFloat blue) {
        CGFloat r = 0, g = 0, b = 0, a = 0;
        return color->getRed(&r, &g, &b, &a) && r == red / 255 && g == green / 255 && b == blue / 255 && a == 1;
    }
};

struct ToolCase {
    const char* name;
    long item;
    // The controls (five sliders, then the dot row) shown after the tool, when every one was shown
    // before and no sticker exists.
    std::vector<bool> shownWithoutSticker;
};

class ToolWithoutSticker : public ToolStrip, public testing::WithParamInterface<ToolCase> {};

// Before any sticker exists a tool only hides controls and moves the highlight: no panel moves, no
// text entry opens. Size and Opacity leave their own slider as it was, and Color hides the dots.
TEST_P(ToolWithoutSticker, OnlyHidesControlsAndMovesTheHighlight) {
    const ToolCase& example = GetParam();
    openEditor();
    editor->textviewcrossBtn(nullptr);
    const std::vector<CGFloat> panelsBefore = panelConstants();
    showEveryControl();

    choose(example.item);
    EXPECT_EQ(shownControls(), example.shownWithoutSticker);
    EXPECT_EQ(panelConstants(), panelsBefore);
    EXPECT_EQ(editor->collectBtnIndex(), example.item);
    EXPECT_TRUE(editor->textView()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolWithoutSticker,
    testing::Values(ToolCase{"Font", Font, {false, false, false, false, false, false}},
                    ToolCase{"Color", Color, {false, false, false, false, false, false}},
                    ToolCase{"Size", Size, {true, false, false, false, false, false}},
                    ToolCase{"Shadow", Shadow, {false, true, false, false, false, false}},
                    ToolCase{"Spacing", Spacing, {false, false, true, false, false, false}},
                    ToolCase{"LineUp", LineUp, {false, false, false, true, false, false}},
                    ToolCase{"Cap", Cap, {false, false, false, false, false, false}},
                    ToolCase{"Align", Align, {false, false, false, false, false, false}},
                    ToolCase{"Opacity", Opacity, {false, false, false, false, true, false}}),
    [](const testing::TestParamInfo<ToolCase>& item) { return std::string(item.param.name); });

// With a sticker, each slider tool shows its own slider in front of everything and puts the panels
// away; Color shows the dot row; Font brings the font panel up.
TEST_F(ToolStrip, ToolsWithAStickerShowTheirControl) {
    openEditor();
    typeAndConfirm("Word");
    const std::vector<std::pair<long, std::shared_ptr<UISlider>>> sliderTools = {
        {Size, editor->sizeSlider()},
        {Shadow, editor->shadowSlider()},
        {Spacing, editor->SpacingHSlider()},
        {LineUp, editor->SpacingVSlider()},
        {Opacity, editor->opacitySlider()},
    };
    for (const auto& [item, slider] : sliderTools) {
        editor->fontPanelUpAnimation();
        choose(item);
        EXPECT_FALSE(slider->isHidden()) << item;
        EXPECT_EQ(editor->view()->subviews().back(), slider) << item;
        EXPECT_EQ(panelConstants(), (std::vector<CGFloat>{-210, -250, -250})) << item;
        for (const auto& [other, otherSlider] : sliderTools) {
            if (other != item) {
                EXPECT_TRUE(otherSlider->isHidden()) << item << " " << other;
            }
        }
        EXPECT_TRUE(editor->buttonScrollView()->isHidden()) << item;
    }

    choose(Color);
    EXPECT_FALSE(editor->buttonScrollView()->isHidden());
    for (const auto& [item, slider] : sliderTools) EXPECT_TRUE(slider->isHidden()) << item;

    choose(Font);
    EXPECT_EQ(editor->fontViewbottomConst()->constant(), 0);
    EXPECT_EQ(editor->view()->subviews().back(), editor->fontView());
    EXPECT_TRUE(editor->buttonScrollView()->isHidden());
}

// Opacity always starts its slider at 1 and leaves the label's own opacity alone.
TEST_F(ToolStrip, OpacityShowsItsSliderAtOne) {
    openEditor();
    typeAndConfirm("Faded");
    editor->stickerLbl()->setAlpha(0.5);
    editor->opacitySlider()->setValue(0.3f);
    choose(Opacity);
    EXPECT_EQ(editor->opacitySlider()->value(), 1.0f);
    EXPECT_EQ(editor->stickerLbl()->alpha(), 0.5);
}

struct CapCase {
    const char* name;
    std::optional<std::string> before;
    std::optional<std::string> once;
    std::optional<std::string> twice;
};

class CapTool : public ToolStrip, public testing::WithParamInterface<CapCase> {};

// Text equal to its upper case goes to lower case, anything else to upper case, by the full Unicode
// mappings.
TEST_P(CapTool, TogglesCase) {
    const CapCase& example = GetParam();
    openEditor();
    typeAndConfirm("placeholder");
    const auto label = editor->stickerLbl();
    label->setText(example.before);
    choose(Cap);
    EXPECT_EQ(label->text(), example.once);
    choose(Cap);
    EXPECT_EQ(label->text(), example.twice);
}

INSTANTIATE_TEST_SUITE_P(Texts, CapTool,
                         testing::Values(CapCase{"Lower", "abc", "ABC", "abc"},
                                         CapCase{"Digits", "123", "123", "123"},
                                         CapCase{"Mixed", "Hello", "HELLO", "hello"},
                                         CapCase{"SharpS", "straße", "STRASSE", "strasse"},
                                         CapCase{"Greek", "σοφία", "ΣΟΦΊΑ", "σοφία"},
                                         CapCase{"NoText", std::nullopt, std::nullopt, std::nullopt}),
                         [](const testing::TestParamInfo<CapCase>& item) { return std::string(item.param.name); });

// Cap sets plain text: the spacing that a slider built is gone, the label's colour and font stay.
TEST_F(ToolStrip, CapReplacesAttributedTextWithPlainText) {
    openEditor();
    typeAndConfirm("Spaced");
    const auto label = editor->stickerLbl();
    editor->SpacingHSlider()->setValue(4);
    editor->SpacingHSlider()->sendActionsForControlEvents(UIControlEventValueChanged);
    ASSERT_TRUE(label->attributedText()->attribute(NSKernAttributeName, 0));
    const auto font = label->font();
    choose(Cap);
    EXPECT_EQ(label->text(), "SPACED");
    EXPECT_FALSE(label->attributedText()->attribute(NSKernAttributeName, 0));
    EXPECT_EQ(label->font(), font);
}

// Align cycles centre, left, right and back; justified text stays as it is.
TEST_F(ToolStrip, AlignCyclesCentreLeftRight) {
    openEditor();
    typeAndConfirm("Lined");
    const auto label = editor->stickerLbl();
    ASSERT_EQ(label->textAlignment(), NSTextAlignmentCenter);
    std::vector<NSTextAlignment> seen;
    for (int step = 0; step < 3; ++step) {
        choose(Align);
        seen.push_back(label->textAlignment());
    }
    EXPECT_EQ(seen, (std::vector<NSTextAlignment>{NSTextAlignmentLeft, NSTextAlignmentRight, NSTextAlignmentCenter}));
    label->setTextAlignment(NSTextAlignmentJustified);
    choose(Align);
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentJustified);
}

// Cap and Align act on the selected label only.
TEST_F(ToolStrip, ToolsActOnTheSelectedLabelOnly) {
    openEditor();
    typeAndConfirm("one");
    typeAndConfirm("two");
    editor->setTagValue(1);
    choose(Cap);
    choose(Align);
    EXPECT_EQ(editor->stickerLblArr()[0]->text(), "ONE");
    EXPECT_EQ(editor->stickerLblArr()[0]->textAlignment(), NSTextAlignmentLeft);
    EXPECT_EQ(editor->stickerLblArr()[1]->text(), "two");
    EXPECT_EQ(editor->stickerLblArr()[1]->textAlignment(), NSTextAlignmentCenter);
}

// Add opens the text entry, empty and with the keyboard, unless a sticker's text is being edited;
// either way it hides the sliders and the dots.
TEST_F(ToolStrip, AddStartsTextEntryUnlessEditing) {
    openEditor();
    typeAndConfirm("Word");
    editor->fontPanelUpAnimation();
    showEveryControl();
    editor->textBox()->setText("left over");
    choose(Add);
    EXPECT_FALSE(editor->textView()->isHidden());
    EXPECT_TRUE(editor->textBox()->isFirstResponder());
    EXPECT_EQ(editor->textBox()->text(), "");
    EXPECT_EQ(panelConstants(), (std::vector<CGFloat>{-210, -250, -250}));
    EXPECT_EQ(shownControls(), std::vector<bool>(6, false));

    editor->textviewcrossBtn(nullptr);
    editor->setStickertagVar(true);
    showEveryControl();
    choose(Add);
    EXPECT_TRUE(editor->textView()->isHidden());
    EXPECT_EQ(shownControls(), std::vector<bool>(6, false));
}

// After every choice exactly one tool, the last chosen, shows its selected icon and the accent
// title colour; the others show their normal icon in black. A tap on a cell is a choice. (Add is
// left out: its text-entry overlay covers the strip.)
TEST_F(ToolStrip, OnlyTheLastChosenToolIsHighlighted) {
    openEditor();
    editor->textviewcrossBtn(nullptr);
    const auto strip = editor->btnCollection();
    for (long item : {2L, 3L, 1L, 4L}) {
        const auto cell = strip->cellForItemAtIndexPath({item, 0});
        ASSERT_TRUE(cell) << item;
        tapView(cell);
        settle();
        EXPECT_EQ(editor->collectBtnIndex(), item);
        int highlighted = 0;
        for (const auto& visible : strip->visibleCells()) {
            const auto tool = std::dynamic_pointer_cast<BtnsCell>(visible);
            ASSERT_TRUE(tool);
            const long shown = strip->indexPathForCell(visible)->item;
            const auto index = static_cast<size_t>(shown);
            EXPECT_EQ(tool->btnTextLbl()->text(), std::string(toolTitles[index]));
            if (shown == item) {
                ++highlighted;
                EXPECT_EQ(UIImageAssetName(tool->btnImageView()->image()), toolSelectedIconNames[index]);
                EXPECT_TRUE(hasColor(tool->btnTextLbl()->textColor(), 77, 196, 200));
            } else {
                EXPECT_EQ(UIImageAssetName(tool->btnImageView()->image()), toolIconNames[index]);
                EXPECT_TRUE(hasColor(tool->btnTextLbl()->textColor(), 0, 0, 0));
            }
        }
        EXPECT_EQ(highlighted, 1);
    }
}

// Ten tools in cells of 70 x 100, each icon drawn by an asset of its own name.
TEST_F(ToolStrip, TenToolsWithTheirIcons) {
    openEditor();
    const auto strip = editor->btnCollection();
    EXPECT_EQ(editor->numberOfItemsInSection(strip, 0), 10);
    EXPECT_EQ(editor->sizeForItemAtIndexPath(strip, strip->collectionViewLayout(), {4, 0}), CGSizeMake(70, 100));
    for (size_t item = 0; item < toolIconNames.size(); ++item) {
        EXPECT_TRUE(UIImageNamed(std::string(toolIconNames[item]))) << toolIconNames[item];
        EXPECT_TRUE(UIImageNamed(std::string(toolSelectedIconNames[item]))) << toolSelectedIconNames[item];
    }
}

// Choosing a tool centres it in the strip as far as the strip can scroll.
TEST_F(ToolStrip, ChoosingCentresTheTool) {
    openEditor();
    editor->textviewcrossBtn(nullptr);
    const auto strip = editor->btnCollection();
    choose(Spacing);
    const auto cell = strip->cellForItemAtIndexPath({Spacing, 0});
    ASSERT_TRUE(cell);
    EXPECT_NEAR(CGRectGetMidX(cell->frame()) - strip->contentOffset().x, strip->bounds().size.width / 2, 1e-9);
}

}  // namespace
