#include "editor/EffectFilter.h"
#include "editor/NegativeVController.h"
#include "editor/UIImageEffects.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"

namespace {

constexpr float phoneStride = 62;
constexpr float padStride = 120;
constexpr CGFloat buttonWidth = 50;
constexpr CGFloat buttonHeight = 68;
constexpr CGFloat thumbnailTintAlpha = 0.2;
constexpr CGFloat appliedTintAlpha = 0.3;
constexpr int32_t appliedBlurRadius = 12;
constexpr double effectTransitionDuration = 0.6;
constexpr size_t firstFilterEffect = 1;
constexpr size_t lastFilterEffect = 5;

// n/255 as the single-precision quotient, widened.
CGFloat byte(int n) { return static_cast<CGFloat>(static_cast<float>(n) / 255.0f); }

std::vector<UIColorPtr> effectColours() {
    const auto light = UIColor::colorWithWhite(0.8, 0.3);
    return {
        light,
        light,
        light,
        light,
        light,
        light,
        UIColor::colorWithRed(1.0, byte(59), byte(48), 0.9),
        UIColor::colorWithRed(1.0, byte(149), 0, 0.9),
        UIColor::colorWithRed(1.0, byte(204), 0, 1.0),
        UIColor::colorWithRed(byte(76), byte(217), byte(100), 1.0),
        UIColor::colorWithRed(byte(90), byte(200), byte(250), 1.0),
        UIColor::colorWithRed(0, byte(122), 1.0, 1.0),
        UIColor::colorWithRed(byte(88), byte(86), byte(214), 1.0),
        UIColor::colorWithRed(1.0, byte(45), byte(85), 1.0),
        UIColor::colorWithRed(byte(249), byte(185), byte(31), 1.0),
        UIColor::colorWithRed(byte(249), byte(149), byte(31), 1.0),
        UIColor::colorWithRed(byte(249), byte(103), byte(31), 1.0),
        UIColor::colorWithRed(byte(249), byte(94), byte(94), 1.0),
        UIColor::colorWithRed(byte(249), byte(31), byte(211), 1.0),
        UIColor::blackColor(),
    };
}

bool isFilterEffect(size_t index) { return index >= firstFilterEffect && index <= lastFilterEffect; }

}  // namespace

void NegativeVController::addingcolorScrollview() {
    const auto list = filterscrollView();
    if (!list) return;
    const auto subviews = list->subviews();
    for (const auto& subview : subviews) {
        if (std::dynamic_pointer_cast<UIButton>(subview)) subview->removeFromSuperview();
    }
    const float stride = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad ? padStride : phoneStride;
    colorArray_ = effectColours();
    const auto self = shared_from_this();
    // Every thumbnail is made from the same small sample photo, so they cost little together.
    const UIImagePtr model = UIImageNamed("model");
    for (size_t i = 0; i < colorArray_.size(); ++i) {
        const auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        const float x = static_cast<float>(i) * stride + 4;
        button->setFrame(CGRectMake(static_cast<CGFloat>(x), 1, buttonWidth, buttonHeight));
        button->addTarget(self, &NegativeVController::textcolorClicked, UIControlEventTouchUpInside);
        button->setTag(static_cast<long>(i));
        button->setShowsTouchWhenHighlighted(true);
        button->layer()->setCornerRadius(5);
        button->setClipsToBounds(true);
        button->setBackgroundImage(effectThumbnail(i, model), UIControlStateNormal);
        list->addSubview(button);
    }
    list->setShowsHorizontalScrollIndicator(false);
    const float contentWidth = 40 + static_cast<float>(colorArray_.size()) * stride;
    list->setContentSize(CGSizeMake(static_cast<CGFloat>(contentWidth), 0));
    const auto layer = list->layer();
    layer->setShadowColor(UIColor::blackColor()->CGColor());
    layer->setShadowOffset(CGSizeMake(2, 0));
    layer->setShadowOpacity(1.0);
    layer->setShadowRadius(1.0);
}

UIImagePtr NegativeVController::effectThumbnail(size_t index, const UIImagePtr& model) const {
    if (isFilterEffect(index)) return EffectFilterImage(model, index, EffectFilterValues::thumbnail);
    const int32_t radius = index == 0 ? 5 : 2;
    return UIImageEffects::imageByApplyingLightEffectToImage(
        model, colorArray_[index]->colorWithAlphaComponent(thumbnailTintAlpha), radius);
}

void NegativeVController::textcolorClicked(const std::shared_ptr<UIButton>& sender) {
    if (!sender || sender->tag() < 0 || static_cast<size_t>(sender->tag()) >= colorArray_.size()) return;
    if (const auto list = filterscrollView()) {
        for (const auto& subview : list->subviews()) {
            if (!std::dynamic_pointer_cast<UIButton>(subview)) continue;
            subview->layer()->setBorderColor(UIColor::clearColor()->CGColor());
            subview->layer()->setBorderWidth(2);
        }
    }
    sender->setSelected(true);
    sender->layer()->setBorderColor(UIColor::redColor()->CGColor());
    sender->layer()->setBorderWidth(2);

    // Every tap starts again from the photo: nothing of an earlier effect is kept.
    const UIImagePtr source = imageByScalingAndCroppingForSize(originalImage_, imgaeRect().size);
    effectImage_ = appliedEffect(static_cast<size_t>(sender->tag()), source);
    const auto rear = rearimgView_;
    UIView::transitionWithView(rear, effectTransitionDuration, UIViewAnimationOptionTransitionCrossDissolve,
                               [rear, effect = effectImage_] { rear->setImage(effect); }, {});
}

UIImagePtr NegativeVController::appliedEffect(size_t index, const UIImagePtr& source) {
    if (isFilterEffect(index)) return EffectFilterImage(source, index, EffectFilterValues::applied);
    // Effect 0 keeps its colour's own alpha; the colours from 6 on are laid at the applied alpha.
    textcolorBackup_ = index == 0 ? colorArray_[index] : colorArray_[index]->colorWithAlphaComponent(appliedTintAlpha);
    return UIImageEffects::imageByApplyingLightEffectToImage(source, textcolorBackup_, appliedBlurRadius);
}
