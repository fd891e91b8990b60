#include <gtest/gtest.h>

#include <filesystem>

#include "editor/UIImageEffects.h"
#include "platform/coreimage/CIContext.h"
#include "platform/coreimage/CIFilter.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/uikit/AssetCatalog.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIScrollView.h"
#include "tests/editor/NegativeVTestFixture.h"
#include "tests/support/TempDirectory.h"

namespace {

using FilterInputs = std::vector<std::pair<std::string, CIFilterValue>>;

// The picture through a filter set up here by hand, rendered over its extent at scale 1.
UIImagePtr filtered(const UIImagePtr& picture, const std::string& name, const FilterInputs& inputs) {
    const CIFilterPtr filter = CIFilter::filterWithName(name);
    const CIImagePtr image = CIImage::initWithCGImage(picture->CGImage());
    filter->setValue(image, kCIInputImageKey);
    if (name == "CIShadedMaterial") filter->setValue(image, kCIInputShadingImageKey);
    for (const auto& [key, value] : inputs) filter->setValue(value, key);
    const CIImagePtr output = filter->outputImage();
    return UIImage::imageWithCGImage(CIContext::contextWithOptions()->createCGImage(output, output->extent()));
}

const CIFilterValue centre = CIVector::vectorWithX(150, 150);

class MaskEditorEffects : public MaskEditorFixture {
protected:
    void SetUp() override {
        MaskEditorFixture::SetUp();
        ASSERT_TRUE(openEditor());
    }

    std::shared_ptr<UIButton> effectButton(long tag) {
        for (const auto& subview : editor->filterscrollView()->subviews()) {
            const auto button = std::dynamic_pointer_cast<UIButton>(subview);
            if (button && button->tag() == tag) return button;
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<UIButton>> effectButtons() {
        std::vector<std::shared_ptr<UIButton>> buttons;
        for (const auto& subview : editor->filterscrollView()->subviews()) {
            if (const auto button = std::dynamic_pointer_cast<UIButton>(subview)) buttons.push_back(button);
        }
        return buttons;
    }
    // Taps an effect button through its action, as a touch-up inside sends it.
    void choose(long tag) { editor->textcolorClicked(effectButton(tag)); }
    UIImagePtr photoAlone() {
        return NegativeVController::imageByScalingAndCroppingForSize(editor->originalImage(), editor->imgaeRect().size);
    }
};

TEST_F(MaskEditorEffects, TheColourTableHoldsSinglePrecisionQuotients) {
    const auto& colours = editor->colorArray();
    ASSERT_EQ(colours.size(), 20u);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(colours[i]->isEqual(UIColor::colorWithWhite(0.8, 0.3))) << i;
    CGFloat red, green, blue, alpha;
    ASSERT_TRUE(colours[6]->getRed(&red, &green, &blue, &alpha));
    EXPECT_EQ(red, 1.0);
    EXPECT_EQ(green, 0.23137255012989044);
    EXPECT_EQ(blue, static_cast<CGFloat>(48.0f / 255.0f));
    EXPECT_EQ(alpha, 0.9);
    ASSERT_TRUE(colours[12]->getRed(&red, &green, &blue, &alpha));
    EXPECT_EQ(red, static_cast<CGFloat>(88.0f / 255.0f));
    EXPECT_EQ(alpha, 1.0);
    EXPECT_TRUE(colours[19]->isEqual(UIColor::blackColor()));
}

TEST_F(MaskEditorEffects, ThumbnailsUseTheirOwnValuesOnTheSamplePhoto) {
    const UIImagePtr model = UIImageNamed("model");
    ASSERT_NE(model, nullptr);
    const auto& colours = editor->colorArray();
    const std::vector<std::pair<long, UIImagePtr>> expected{
        {0, UIImageEffects::imageByApplyingLightEffectToImage(model, colours[0]->colorWithAlphaComponent(0.2), 5)},
        {1, filtered(model, "CICrystallize", {{kCIInputRadiusKey, 20.0}, {kCIInputCenterKey, centre}})},
        {2, filtered(model, "CIPointillize", {{kCIInputRadiusKey, 15.0}, {kCIInputCenterKey, centre}})},
        {3, filtered(model, "CIMotionBlur", {{kCIInputRadiusKey, 5.0}, {kCIInputAngleKey, 0.0}})},
        {4, filtered(model, "CIPixellate", {{kCIInputCenterKey, centre}, {kCIInputScaleKey, 14.0}})},
        {5, filtered(model, "CIShadedMaterial", {{kCIInputScaleKey, 20.0}})},
        {6, UIImageEffects::imageByApplyingLightEffectToImage(model, colours[6]->colorWithAlphaComponent(0.2), 2)},
        {19, UIImageEffects::imageByApplyingLightEffectToImage(model, colours[19]->colorWithAlphaComponent(0.2), 2)},
    };
    for (const auto& [tag, picture] : expected) {
        const UIImagePtr thumbnail = effectButton(tag)->backgroundImageForState(UIControlStateNormal);
        ASSERT_TRUE(thumbnail && picture) << tag;
        EXPECT_TRUE(samePixels(thumbnail, picture)) << tag;
    }
}

// The applied column of the effect list, on the photo cut out of the picture at its own size.
TEST_F(MaskEditorEffects, EachEffectAppliesItsOwnValuesToThePhoto) {
    const UIImagePtr photo = photoAlone();
    const auto& colours = editor->colorArray();
    const std::vector<std::pair<long, UIImagePtr>> expected{
        {0, UIImageEffects::imageByApplyingLightEffectToImage(photo, UIColor::colorWithWhite(0.8, 0.3), 12)},
        {1, filtered(photo, "CICrystallize", {{kCIInputRadiusKey, 20.0}, {kCIInputCenterKey, centre}})},
        {2, filtered(photo, "CIPointillize", {{kCIInputRadiusKey, 15.0}, {kCIInputCenterKey, centre}})},
        {3, filtered(photo, "CIMotionBlur", {{kCIInputRadiusKey, 20.0}, {kCIInputAngleKey, 0.0}})},
        {4, filtered(photo, "CIPixellate", {{kCIInputCenterKey, centre}, {kCIInputScaleKey, 12.0}})},
        {5, filtered(photo, "CIShadedMaterial", {{kCIInputScaleKey, 10.0}})},
        {9, UIImageEffects::imageByApplyingLightEffectToImage(photo, colours[9]->colorWithAlphaComponent(0.3), 12)},
        {19, UIImageEffects::imageByApplyingLightEffectToImage(photo, UIColor::blackColor()->colorWithAlphaComponent(0.3), 12)},
    };
    for (const auto& [tag, picture] : expected) {
        choose(tag);
        ASSERT_TRUE(editor->effectImage() && picture) << tag;
        EXPECT_TRUE(samePixels(editor->effectImage(), picture)) << tag;
        EXPECT_EQ(editor->rearimgView()->image(), editor->effectImage()) << tag;
    }
}

TEST_F(MaskEditorEffects, TintedEffectsKeepTheirTintAndFiltersLeaveIt) {
    EXPECT_EQ(editor->textcolorBackup(), nullptr);
    choose(0);
    EXPECT_TRUE(editor->textcolorBackup()->isEqual(UIColor::colorWithWhite(0.8, 0.3)));
    choose(19);
    EXPECT_TRUE(editor->textcolorBackup()->isEqual(UIColor::blackColor()->colorWithAlphaComponent(0.3)));
    choose(4);
    EXPECT_TRUE(editor->textcolorBackup()->isEqual(UIColor::blackColor()->colorWithAlphaComponent(0.3)));
}

TEST_F(MaskEditorEffects, OnlyTheChosenButtonHasARedFrameAndEveryTapCrossDissolvesAnew) {
    choose(7);
    settle();
    const UIImagePtr first = editor->effectImage();
    choose(7);
    EXPECT_NE(editor->effectImage(), first) << "the effect is computed again";
    EXPECT_TRUE(samePixels(editor->effectImage(), first));
    EXPECT_TRUE(editor->rearimgView()->layer()->presentation().crossFade);
    NSRunLoop::main().runFor(0.5);
    EXPECT_TRUE(editor->rearimgView()->layer()->presentation().crossFade) << "the transition lasts 0.6 s";
    NSRunLoop::main().runFor(0.2);
    EXPECT_FALSE(editor->rearimgView()->layer()->presentation().crossFade);

    choose(2);
    for (const auto& button : effectButtons()) {
        const bool chosen = button->tag() == 2;
        EXPECT_EQ(button->layer()->borderWidth(), 2) << button->tag();
        EXPECT_EQ(button->layer()->borderColor()->components,
                  (chosen ? UIColor::redColor() : UIColor::clearColor())->CGColor()->components)
            << button->tag();
    }
    EXPECT_TRUE(effectButton(2)->isSelected());
}

// The photo layer, the strokes and their undo history stay; the final picture shows the new effect
// where the photo was erased.
TEST_F(MaskEditorEffects, AnEffectChangeLeavesTheStrokesAndShowsThroughThem) {
    stroke({CGPointMake(100, 400), CGPointMake(250, 400)});
    ASSERT_EQ(editor->stack().size(), 1u);
    const UIImagePtr photoLayer = editor->frontimgView()->image();
    choose(4);
    settle();
    EXPECT_EQ(editor->stack().size(), 1u);
    EXPECT_EQ(editor->frontimgView()->image(), photoLayer);
    EXPECT_TRUE(editor->undo()->isEnabled());

    const UIImagePtr final = editor->blendfinalImage();
    const CGRect rect = editor->imgaeRect();
    const CGFloat scale = final->scale();
    const auto x = static_cast<size_t>((175 - rect.origin.x) * scale);
    const auto y = static_cast<size_t>((400 - rect.origin.y) * scale);
    EXPECT_EQ(std::memcmp(final->CGImage()->pixel(x, y), editor->effectImage()->CGImage()->pixel(x, y), 4), 0);

    tapView(editor->undo());
    EXPECT_TRUE(editor->stack().empty());
    tapView(editor->redo());
    EXPECT_EQ(editor->stack().size(), 1u);
}

// A photo rectangle of no size leaves no picture to work on: the effect comes out nil and the layer
// dissolves to no picture, after the lines that say why.
TEST_F(MaskEditorEffects, AnEffectThatComesOutNilLeavesNoPicture) {
    editor->setImgaeRect(CGRectZero);
    for (const long tag : {3L, 12L}) {
        NSLogCapture log;
        choose(tag);
        EXPECT_EQ(editor->effectImage(), nullptr) << tag;
        EXPECT_FALSE(log.lines().empty()) << tag;
        settle();
        EXPECT_EQ(editor->rearimgView()->image(), nullptr) << tag;
    }
}

// Strides by idiom, computed in single precision, and the list's own set-up, on every profile.
class MaskEditorEffectsOnDevice : public MaskEditorEffects, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DeviceProfile::select(*DeviceProfile::named(GetParam()));
        MaskEditorEffects::SetUp();
    }
    void TearDown() override {
        MaskEditorEffects::TearDown();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
    }
};

TEST_P(MaskEditorEffectsOnDevice, ButtonsStandOneStrideApart) {
    const CGFloat stride = std::string(GetParam()) == "tablet" ? 120 : 62;
    const auto buttons = effectButtons();
    ASSERT_EQ(buttons.size(), 20u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->tag(), static_cast<long>(i));
        EXPECT_EQ(buttons[i]->frame(), CGRectMake(4 + static_cast<CGFloat>(i) * stride, 1, 50, 68)) << i;
        EXPECT_EQ(buttons[i]->layer()->cornerRadius(), 5);
        EXPECT_TRUE(buttons[i]->clipsToBounds());
        EXPECT_TRUE(buttons[i]->showsTouchWhenHighlighted());
        EXPECT_EQ(buttons[i]->buttonType(), UIButtonTypeCustom);
        EXPECT_NE(buttons[i]->backgroundImageForState(UIControlStateNormal), nullptr) << i;
        EXPECT_EQ(buttons[i]->layer()->borderWidth(), 0);
    }
    const auto list = editor->filterscrollView();
    EXPECT_EQ(list->contentSize(), CGSizeMake(40 + 20 * stride, 0));
    EXPECT_EQ(list->contentSize().width, stride == 62 ? 1280 : 2440);
    EXPECT_FALSE(list->showsHorizontalScrollIndicator());
    EXPECT_EQ(list->layer()->shadowOffset(), CGSizeMake(2, 0));
    EXPECT_EQ(list->layer()->shadowRadius(), 1.0);
    EXPECT_EQ(list->layer()->shadowOpacity(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MaskEditorEffectsOnDevice, testing::Values("phone", "phone-tall", "tablet"));

// Without the sample photo no thumbnail can be made: the buttons have no background picture and
// still apply their effects.
TEST_F(MaskEditorFixture, ThumbnailsThatCannotBeMadeLeaveTheButtonsBare) {
    TempDirectory empty;
    AssetCatalog& assets = AssetCatalog::shared();
    const std::string directory = assets.directory();
    assets.setDirectory(empty.path().string());
    openEditor();
    assets.setDirectory(directory);
    ASSERT_TRUE(editor);
    for (const auto& subview : editor->filterscrollView()->subviews()) {
        const auto button = std::dynamic_pointer_cast<UIButton>(subview);
        if (!button) continue;
        EXPECT_EQ(button->backgroundImageForState(UIControlStateNormal), nullptr) << button->tag();
    }
    tapView(editor->bottomView()->viewWithTag(555));
    settle();
    const auto pixellate = std::dynamic_pointer_cast<UIButton>(editor->filterscrollView()->viewWithTag(4));
    tapView(pixellate);
    EXPECT_TRUE(pixellate->isSelected());
    EXPECT_TRUE(samePixels(editor->effectImage(),
                           filtered(NegativeVController::imageByScalingAndCroppingForSize(editor->originalImage(),
                                                                                          editor->imgaeRect().size),
                                    "CIPixellate", {{kCIInputCenterKey, centre}, {kCIInputScaleKey, 12.0}})));
}

}  // namespace
