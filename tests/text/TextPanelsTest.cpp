#include <gtest/gtest.h>

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"
#include "tests/text/TextEditorFixture.h"

namespace {

struct PanelCase {
    const char* name;
    void (TextViewController::*animation)();
    double duration;
    CGFloat multicolor;
    CGFloat alert;
    CGFloat font;
    std::shared_ptr<UIView> (TextViewController::*front)() const;
};

class TextPanels : public TextEditorFixture, public testing::WithParamInterface<PanelCase> {};

// Each animation sets all three panels, starting from every panel up, so at most one is up after
// it; it brings its own view to the front and lasts its own time.
TEST_P(TextPanels, SetAllThreePanels) {
    const PanelCase& example = GetParam();
    openEditor();
    for (void (TextViewController::*before)() : {&TextViewController::colorSliderPanelUpAnimation,
                                                  &TextViewController::alertUpAnimation,
                                                  &TextViewController::fontPanelUpAnimation}) {
        (editor.get()->*before)();
        settle();
        (editor.get()->*example.animation)();
        EXPECT_EQ(editor->multicolorBottomConst()->constant(), example.multicolor);
        EXPECT_EQ(editor->alertViewBottomConst()->constant(), example.alert);
        EXPECT_EQ(editor->fontViewbottomConst()->constant(), example.font);
        if (example.front) {
            EXPECT_EQ(editor->view()->subviews().back(), (editor.get()->*example.front)());
        }

        // An animation to where the panels already are has nothing to move.
        if (before == example.animation) continue;
        NSRunLoop::main().runFor(example.duration - 0.05);
        EXPECT_TRUE(UIViewAnimationsRunning());
        NSRunLoop::main().runFor(0.1);
        EXPECT_FALSE(UIViewAnimationsRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Animations, TextPanels,
    testing::Values(
        PanelCase{"HidePanels", &TextViewController::hidePanelsAnimation, 0.5, -210, -250, -250, nullptr},
        PanelCase{"QuickHide", &TextViewController::quickHideAnimation, 0.1, -210, -250, -250, nullptr},
        PanelCase{"FontPanelUp", &TextViewController::fontPanelUpAnimation, 0.5, -210, -250, 0, &TextViewController::fontView},
        PanelCase{"FontPanelDown", &TextViewController::fontPanelDownAnimation, 0.5, -210, -250, -250,
                  &TextViewController::fontView},
        PanelCase{"SizeSliderAfterTextEntry", &TextViewController::sizeSliderAfterTextEntryAnimation, 0.5, -210, -250,
                  -250, nullptr},
        PanelCase{"ColorSliderPanelUp", &TextViewController::colorSliderPanelUpAnimation, 0.5, 210, -250, -250,
                  &TextViewController::multiColorView},
        PanelCase{"AlertUp", &TextViewController::alertUpAnimation, 0.5, -210, 0, -250, &TextViewController::alertView}),
    [](const testing::TestParamInfo<PanelCase>& item) { return std::string(item.param.name); });

using TextPanelPlaces = TextEditorFixture;

// The size slider comes to the front after text entry, above the panels it would otherwise sit under.
TEST_F(TextPanelPlaces, SizeSliderComesToTheFrontAfterTextEntry) {
    openEditor();
    editor->sizeSliderAfterTextEntryAnimation();
    EXPECT_EQ(editor->view()->subviews().back(), std::static_pointer_cast<UIView>(editor->sizeSlider()));
}

// The panels start hidden below the screen and come up inside it: the colour panel's top edge at
// "up" stays on screen, and the alert and font panels rest on the bottom edge.
TEST_F(TextPanelPlaces, StartBelowTheScreenAndComeUpOntoIt) {
    openEditor();
    const CGFloat screenBottom = editor->view()->bounds().size.height;
    for (const auto& panel : {editor->multiColorView(), editor->alertView(), editor->fontView()}) {
        EXPECT_GE(panel->frame().origin.y, screenBottom);
    }
    EXPECT_LE(editor->multiColorView()->frame().size.height, 210);
    EXPECT_LE(editor->alertView()->frame().size.height, 250);
    EXPECT_LE(editor->fontView()->frame().size.height, 250);

    editor->colorSliderPanelUpAnimation();
    settle();
    EXPECT_NEAR(CGRectGetMaxY(editor->multiColorView()->frame()), screenBottom - 210, 1e-9);
    editor->alertUpAnimation();
    settle();
    EXPECT_NEAR(CGRectGetMaxY(editor->alertView()->frame()), screenBottom, 1e-9);
    EXPECT_GE(editor->multiColorView()->frame().origin.y, screenBottom);
}

}  // namespace
