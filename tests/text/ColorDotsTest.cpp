#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/ColorSlider.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "tests/text/TextEditorFixture.h"
#include "text/ColorFromHex.h"
#include "text/ColorTargetLabel.h"
#include "text/DemoView.h"
#include "text/PaletteColors.h"

namespace {

struct RGBA {
    int red, green, blue;
    CGFloat alpha;
    friend bool operator==(const RGBA&, const RGBA&) = default;
    friend std::ostream& operator<<(std::ostream& out, const RGBA& c) {
        return out << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
    }
};

RGBA components(const UIColorPtr& color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    color->getRed(&r, &g, &b, &a);
    return {int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)), a};
}

class ColorDots : public TextEditorFixture {
protected:
    void SetUp() override {
        TextEditorFixture::SetUp();
        // The target outlives every screen, so each test starts without one.
        setColorTargetLabel(nullptr);
    }

    std::shared_ptr<UIButton> dot(long tag) const {
        for (const auto& view : editor->buttonScrollView()->subviews()) {
            if (view->tag() == tag) return std::dynamic_pointer_cast<UIButton>(view);
        }
        return nullptr;
    }

    void tapDot(long tag) {
        dot(tag)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        settle();
    }

    std::vector<CGFloat> panelConstants() const {
        return {editor->multicolorBottomConst()->constant(), editor->alertViewBottomConst()->constant(),
                editor->fontViewbottomConst()->constant()};
    }
};

// The palette keeps its duplicates: 135 entries, the wheel first.
TEST(Palette, HasAnEntryForEveryDot) {
    EXPECT_EQ(paletteColors.size(), 135u);
    EXPECT_EQ(paletteColors[0], "color-wheel");
    EXPECT_EQ(paletteColors[29], "ff0a54");
    const std::set<std::string_view> distinct(paletteColors.begin(), paletteColors.end());
    EXPECT_EQ(distinct.size(), 129u);
}

// On a root view 375 points wide the dots start at 167.5 and follow 60 points apart, in palette
// order; the content is long enough for the last one to reach the middle.
TEST_F(ColorDots, LieInPaletteOrderAlongTheRow) {
    openEditor();
    ASSERT_EQ(editor->view()->bounds().size.width, 375);
    const auto row = editor->buttonScrollView();
    EXPECT_EQ(row->superview(), editor->colorView());
    EXPECT_EQ(row->frame(), editor->colorView()->bounds());
    EXPECT_EQ(row->contentSize(), CGSizeMake(8435, 25));
    ASSERT_EQ(row->subviews().size(), 135u);
    for (size_t index = 0; index < 135; ++index) {
        const auto button = std::dynamic_pointer_cast<UIButton>(row->subviews()[index]);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->tag(), long(index));
        EXPECT_EQ(button->center(), CGPointMake(167.5 + 60.0 * double(index) + 15, 40)) << index;
        EXPECT_EQ(button->bounds().size, CGSizeMake(30, 30));
        EXPECT_EQ(button->layer()->cornerRadius(), 15);
        EXPECT_EQ(button->layer()->borderWidth(), 2);
        const bool enlarged = index == 1;
        EXPECT_EQ(button->transform(), enlarged ? CGAffineTransformMakeScale(1.6, 1.6) : CGAffineTransformIdentity);
    }
    EXPECT_EQ(components(dot(29)->backgroundColor()), (RGBA{255, 10, 84, 1}));
    // The wheel shows its image over what its name reads as: a dark blue.
    EXPECT_EQ(UIImageAssetName(dot(0)->imageForState(UIControlStateNormal)), "color-wheel");
    EXPECT_EQ(components(dot(0)->backgroundColor()), (RGBA{0, 0, 12, 1}));
    EXPECT_EQ(dot(134)->frame().origin.x, 8207.5);
}

// Tapping dot 29 with a sticker selected colours its text and puts any open panel away; only the
// tapped dot is enlarged and it comes to the middle of the row.
TEST_F(ColorDots, APaletteDotColoursTheSelectedText) {
    openEditor();
    typeAndConfirm("Red");
    editor->fontPanelUpAnimation();
    settle();
    tapDot(29);
    EXPECT_EQ(components(editor->stickerLbl()->textColor()), (RGBA{255, 10, 84, 1}));
    EXPECT_EQ(panelConstants(), (std::vector<CGFloat>{-210, -250, -250}));
    for (const auto& view : editor->buttonScrollView()->subviews()) {
        EXPECT_EQ(view->transform(), view->tag() == 29 ? CGAffineTransformMakeScale(1.6, 1.6) : CGAffineTransformIdentity);
    }
    const auto row = editor->buttonScrollView();
    EXPECT_DOUBLE_EQ(row->contentOffset().x + row->bounds().size.width / 2, dot(29)->center().x);
}

// The row stops at its ends: the wheel cannot come to the middle.
TEST_F(ColorDots, CentringStopsAtTheStartOfTheRow) {
    openEditor();
    editor->textviewcrossBtn(nullptr);
    tapDot(60);
    tapDot(0);
    EXPECT_EQ(editor->buttonScrollView()->contentOffset().x, 0);
}

// The wheel with no sticker selected only enlarges and centres itself.
TEST_F(ColorDots, TheWheelWithoutASelectedStickerDoesNothingElse) {
    openEditor();
    typeAndConfirm("Plain");
    editor->setTagValue(0);
    const auto before = panelConstants();
    tapDot(0);
    EXPECT_EQ(dot(0)->transform(), CGAffineTransformMakeScale(1.6, 1.6));
    EXPECT_EQ(panelConstants(), before);
    EXPECT_EQ(colorTargetLabel(), nullptr);
}

// The wheel with a sticker selected brings the colour-slider panel up and makes that sticker's
// label the one the slider recolours.
TEST_F(ColorDots, TheWheelOpensTheColourSliderForTheSelectedText) {
    openEditor();
    typeAndConfirm("Tint");
    tapDot(0);
    EXPECT_EQ(panelConstants(), (std::vector<CGFloat>{210, -250, -250}));
    EXPECT_EQ(editor->view()->subviews().back(), editor->multiColorView());
    ASSERT_EQ(colorTargetLabel(), editor->stickerLbl());

    // A touch on the slider in the window recolours the label.
    const auto slider = editor->demoView()->colorSlider();
    const CGRect track = frameOnScreen(slider);
    const auto touches = window->touchDispatcher();
    touches->touchDown(CGPointMake(CGRectGetMinX(track) + track.size.width * 0.4, CGRectGetMidY(track)));
    touches->touchUp(CGPointMake(CGRectGetMinX(track) + track.size.width * 0.4, CGRectGetMidY(track)));
    EXPECT_EQ(components(editor->stickerLbl()->textColor()), components(slider->color()));
    EXPECT_NE(components(editor->stickerLbl()->textColor()), (RGBA{0, 0, 0, 1}));
}

// The window's own layout gives the slider's bubble its size: 25 points wide and 10 points taller
// than the track, centred on the track's middle line at its start, where red lies.
TEST_F(ColorDots, TheColourSlidersBubbleShowsOnTheTrackAtItsSize) {
    openEditor();
    typeAndConfirm("Tint");
    tapDot(0);
    const auto slider = editor->demoView()->colorSlider();
    const CGRect track = frameOnScreen(slider);
    const CGRect bubble = frameOnScreen(slider->previewView());
    EXPECT_EQ(bubble.size, CGSizeMake(25, track.size.height + 10));
    EXPECT_EQ(CGRectGetMidX(bubble), CGRectGetMinX(track));
    EXPECT_EQ(CGRectGetMidY(bubble), CGRectGetMidY(track));
}

struct HexCase {
    const char* name;
    const char* text;
    RGBA colour;
};

class ColorFromHex : public testing::TestWithParam<HexCase> {};

TEST_P(ColorFromHex, ReadsTheLowestSixDigitsAfterOneHash) {
    EXPECT_EQ(components(colorFromHex(GetParam().text)), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Texts, ColorFromHex,
                         testing::Values(HexCase{"Plain", "ff0a54", {255, 10, 84, 1}},
                                         HexCase{"OneHash", "#ff0a54", {255, 10, 84, 1}},
                                         HexCase{"TwoHashes", "##ff0a54", {0, 0, 0, 1}},
                                         HexCase{"Empty", "", {0, 0, 0, 1}},
                                         HexCase{"NotHex", "xyz", {0, 0, 0, 1}},
                                         HexCase{"EightDigits", "12345678", {52, 86, 120, 1}},
                                         HexCase{"LeadingSpaceAndPrefix", " 0x0a0b0c", {10, 11, 12, 1}},
                                         HexCase{"StopsAtANonDigit", "12g456", {0, 0, 18, 1}}),
                         [](const testing::TestParamInfo<HexCase>& item) { return std::string(item.param.name); });

TEST(ColorFromHexAlpha, KeepsTheAlphaItIsGiven) {
    EXPECT_EQ(components(colorFromHex("00ff00", 0.25)), (RGBA{0, 255, 0, 0.25}));
    EXPECT_EQ(components(colorFromHex("zz", 0.5)), (RGBA{0, 0, 0, 0.5}));
}

// The host is clear; its slider is horizontal with the bubble above, 280 x 15 points, centred
// across the host and ending on its middle line.
TEST(DemoViewLayout, CentresTheTrackOnTheUpperHalf) {
    const auto host = DemoView::create(CGRectMake(0, 0, 375, 150));
    host->layoutIfNeeded();
    const auto slider = host->colorSlider();
    EXPECT_EQ(slider->superview(), host);
    EXPECT_EQ(slider->orientation(), Orientation::horizontal);
    EXPECT_EQ(std::static_pointer_cast<DefaultPreviewView>(slider->previewView())->side(), DefaultPreviewView::Side::top);
    EXPECT_EQ(slider->frame(), CGRectMake(47.5, 60, 280, 15));
    EXPECT_EQ(components(host->backgroundColor()).alpha, 0);
    EXPECT_FALSE(slider->translatesAutoresizingMaskIntoConstraints());
}

// The slider recolours the target label and does nothing while there is none.
TEST(DemoViewRecolouring, FollowsTheSliderOnlyWithATarget) {
    const auto host = DemoView::create();
    const auto slider = host->colorSlider();
    setColorTargetLabel(nullptr);
    slider->setColor(UIColor::colorWithRed(0, 0, 1, 1));
    EXPECT_EQ(colorTargetLabel(), nullptr);

    const auto label = std::make_shared<UILabel>();
    label->setTextColor(UIColor::colorWithRed(1, 1, 0, 1));
    setColorTargetLabel(label);
    slider->setColor(UIColor::colorWithRed(0, 1, 0, 1));
    EXPECT_EQ(components(label->textColor()), (RGBA{0, 255, 0, 1}));

    setColorTargetLabel(nullptr);
    slider->setColor(UIColor::colorWithRed(1, 0, 0, 1));
    EXPECT_EQ(components(label->textColor()), (RGBA{0, 255, 0, 1}));
}

NSCoder& standInCoder() {
    alignas(std::max_align_t) static char storage[16];
    return *reinterpret_cast<NSCoder*>(storage);
}

TEST(DemoViewDeathTest, RefusesToBeDecoded) {
    EXPECT_DEATH(DemoView{standInCoder()},
                 "fatal error: init\\(coder:\\) has not been implemented: file Quillabrontexa/DemoView");
}

}  // namespace
