#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "controls/TamblorStickerView.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UISlider.h"
#include "tests/text/TextEditorFixture.h"
#include "text/DemoView.h"

namespace {

class Sliders : public TextEditorFixture {
protected:
    // Moves the slider as the user would: its value, then the action the scene wires to it.
    static void move(const std::shared_ptr<UISlider>& slider, float value) {
        slider->setValue(value);
        slider->sendActionsForControlEvents(UIControlEventValueChanged);
    }

    std::shared_ptr<NSParagraphStyle const> paragraphStyle(const std::shared_ptr<UILabel>& label) const {
        const auto value = label->attributedText()->attribute(NSParagraphStyleAttributeName, 0);
        return value ? std::get<NSParagraphStylePtr>(*value) : nullptr;
    }
};

// All five start hidden with the "round" thumb; the set-up gives opacity, spacing and shadow their
// ranges and leaves the size slider to the scene.
TEST_F(Sliders, SetUpHidesThemAndGivesTheirRanges) {
    openEditor();
    const struct {
        std::shared_ptr<UISlider> slider;
        float minimum, maximum;
    } expected[] = {
        {editor->opacitySlider(), 0.2f, 1.0f},
        {editor->SpacingHSlider(), 0, 10},
        {editor->SpacingVSlider(), 0, 10},
        {editor->shadowSlider(), -5, 5},
        {editor->sizeSlider(), 0.5f, 3},
    };
    for (const auto& [slider, minimum, maximum] : expected) {
        EXPECT_TRUE(slider->isHidden());
        EXPECT_EQ(UIImageAssetName(slider->thumbImageForState(UIControlStateNormal)), "round");
        EXPECT_EQ(slider->minimumValue(), minimum);
        EXPECT_EQ(slider->maximumValue(), maximum);
    }
    EXPECT_EQ(editor->opacitySlider()->value(), 1.0f);
    EXPECT_EQ(editor->shadowSlider()->value(), 0.0f);
    // The set-up ends by placing the colour-slider host over the whole colour panel.
    EXPECT_EQ(editor->demoView()->superview(), editor->multiColorView());
    EXPECT_EQ(editor->demoView()->frame(), editor->multiColorView()->bounds());
}

// With nothing selected, every slider changes nothing.
TEST_F(Sliders, DoNothingWithoutASelectedSticker) {
    openEditor();
    typeAndConfirm("Word");
    editor->setTagValue(0);
    const auto label = editor->stickerLbl();
    for (const auto& slider : {editor->opacitySlider(), editor->shadowSlider(), editor->SpacingHSlider(),
                               editor->SpacingVSlider(), editor->sizeSlider()}) {
        move(slider, slider->minimumValue() + 0.7f);
    }
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(label->layer()->shadowOpacity(), 0);
    EXPECT_FALSE(label->attributedText()->attribute(NSKernAttributeName, 0));
    EXPECT_EQ(editor->tamblorstickerView()->transform(), CGAffineTransformIdentity);
}

// The opacity slider cannot go below 0.2, and only the label fades, never the sticker's handles.
TEST_F(Sliders, OpacityFadesTheLabelDownToAFloor) {
    openEditor();
    typeAndConfirm("Fade");
    move(editor->opacitySlider(), 0);
    EXPECT_FLOAT_EQ(editor->stickerLbl()->alpha(), 0.2);
    EXPECT_EQ(editor->tamblorstickerView()->alpha(), 1);
    move(editor->opacitySlider(), 0.6f);
    EXPECT_FLOAT_EQ(editor->stickerLbl()->alpha(), 0.6);
}

// The shadow moves along the diagonal with the value; 0 still leaves a black radius-2 shadow right
// under the text, so once set no value removes it.
TEST_F(Sliders, ShadowFollowsTheDiagonalAndStays) {
    openEditor();
    typeAndConfirm("Shade");
    const auto layer = editor->stickerLbl()->layer();
    for (const float value : {5.0f, -5.0f, 0.0f}) {
        move(editor->shadowSlider(), value);
        EXPECT_EQ(layer->shadowOffset(), CGSizeMake(value, value)) << value;
        EXPECT_EQ(layer->shadowOpacity(), 1) << value;
        EXPECT_EQ(layer->shadowRadius(), 2) << value;
        EXPECT_FALSE(layer->masksToBounds()) << value;
    }
}

// While a shadowed sticker is selected, its label's outline is a ring: the shadow follows the ring
// and the letters, so around the letters the photo still shows rather than a dark block. Inside
// the outline (clear of the ring's own shadow), most of the photo the letters leave uncovered
// stays exactly as it is without a shadow.
TEST_F(Sliders, ASelectedShadowedStickerShowsThePhotoInsideItsOutline) {
    openEditor();
    typeAndConfirm("Shade");
    move(editor->shadowSlider(), 3);
    const auto label = editor->stickerLbl();
    ASSERT_GT(label->layer()->borderWidth(), 0) << "the selected sticker's label shows its outline";
    const auto frame = editor->maincontainerView();
    const UIImagePtr shadowed = TextViewController::renderImage(frame);
    label->layer()->setShadowOpacity(0);
    const UIImagePtr plain = TextViewController::renderImage(frame);
    ASSERT_TRUE(shadowed && plain);

    const CGRect inside = CGRectInset(label->convertRectToView(label->bounds(), frame), 8, 8);
    const CGFloat scale = shadowed->scale();
    size_t uncovered = 0, unchanged = 0;
    for (auto y = static_cast<size_t>(CGRectGetMinY(inside) * scale); y < CGRectGetMaxY(inside) * scale; ++y) {
        for (auto x = static_cast<size_t>(CGRectGetMinX(inside) * scale); x < CGRectGetMaxX(inside) * scale; ++x) {
            const uint8_t* without = plain->CGImage()->pixel(x, y);
            if (without[0] + without[1] + without[2] < 150) continue;  // a letter
            ++uncovered;
            if (std::memcmp(without, shadowed->CGImage()->pixel(x, y), 4) == 0) ++unchanged;
        }
    }
    ASSERT_GT(uncovered, 0u);
    EXPECT_GT(unchanged * 2, uncovered) << unchanged << " of " << uncovered << " photo pixels unchanged";
}

// Each spacing slider rebuilds the text from its plain characters: letter spacing then line
// spacing leaves only the line spacing, centred; line spacing then letter spacing only the kern,
// with the alignment the label had.
TEST_F(Sliders, SpacingSlidersEachDropWhatTheOtherSet) {
    openEditor();
    typeAndConfirm("Two words");
    const auto label = editor->stickerLbl();
    label->setTextAlignment(NSTextAlignmentLeft);
    move(editor->SpacingHSlider(), 4);
    move(editor->SpacingVSlider(), 6);
    EXPECT_EQ(label->text(), "Two words");
    EXPECT_FALSE(label->attributedText()->attribute(NSKernAttributeName, 0));
    ASSERT_TRUE(paragraphStyle(label));
    EXPECT_EQ(paragraphStyle(label)->lineSpacing(), 6);
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);

    label->setTextAlignment(NSTextAlignmentRight);
    move(editor->SpacingHSlider(), 3);
    const auto kern = label->attributedText()->attribute(NSKernAttributeName, label->attributedText()->length() - 1);
    ASSERT_TRUE(kern);
    EXPECT_EQ(std::get<CGFloat>(*kern), 3);
    EXPECT_FALSE(paragraphStyle(label));
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentRight);
}

// A label without text takes the spacing as empty text.
TEST_F(Sliders, SpacingOnALabelWithoutText) {
    openEditor();
    typeAndConfirm("Gone");
    editor->stickerLbl()->setText(std::nullopt);
    move(editor->SpacingHSlider(), 2);
    move(editor->SpacingVSlider(), 2);
    EXPECT_EQ(editor->stickerLbl()->text(), "");
}

// The size slider sets a pure scale, so a sticker turned by its handle stands upright again.
TEST_F(Sliders, SizeReplacesARotationWithAScale) {
    openEditor();
    typeAndConfirm("Turned");
    const auto sticker = editor->tamblorstickerView();
    sticker->setTransform(CGAffineTransformScale(CGAffineTransformMakeRotation(0.7), 1.3, 1.3));
    move(editor->sizeSlider(), 2);
    EXPECT_EQ(sticker->transform(), CGAffineTransformMakeScale(2, 2));
}

// The sliders do not follow the selection: the next move applies its absolute value to whatever
// is selected now.
TEST_F(Sliders, KeepTheirValueWhenTheSelectionChanges) {
    openEditor();
    typeAndConfirm("First");
    move(editor->opacitySlider(), 0.4f);
    typeAndConfirm("Second");
    EXPECT_FLOAT_EQ(editor->opacitySlider()->value(), 0.4f);
    EXPECT_EQ(editor->stickerLblArr()[1]->alpha(), 1);
    move(editor->opacitySlider(), 0.5f);
    EXPECT_FLOAT_EQ(editor->stickerLblArr()[0]->alpha(), 0.4);
    EXPECT_FLOAT_EQ(editor->stickerLblArr()[1]->alpha(), 0.5);
}

// A thumb image gives the thumb its size and its place along the track.
TEST(SliderThumbImage, SizesTheThumbAndFallsBackToTheNormalState) {
    const auto slider = std::make_shared<UISlider>(CGRectMake(0, 0, 200, 40));
    const auto thumb = UIImageNamed("round");
    ASSERT_TRUE(thumb);
    slider->setThumbImage(thumb, UIControlStateNormal);
    slider->setValue(1);
    EXPECT_EQ(slider->thumbImageForState(UIControlStateHighlighted), thumb);
    EXPECT_EQ(slider->currentThumbImage(), thumb);
    const CGRect rect = slider->thumbRect();
    EXPECT_EQ(rect.size, thumb->size());
    EXPECT_EQ(CGRectGetMaxX(rect), 200);
    EXPECT_EQ(CGRectGetMidY(rect), 20);
    slider->setThumbImage(nullptr, UIControlStateNormal);
    EXPECT_EQ(slider->thumbRect().size, CGSizeMake(UISlider::thumbDiameter, UISlider::thumbDiameter));
}

}  // namespace
