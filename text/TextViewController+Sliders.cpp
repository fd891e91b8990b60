#include "controls/TamblorStickerView.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISlider.h"
#include "text/DemoView.h"
#include "text/TextViewController.h"

// The sliders store nothing and do not follow the selection: each action writes its sender's
// absolute value into whatever is selected when it moves.

void TextViewController::setupSliders() {
    const std::shared_ptr<UISlider> sliders[] = {sizeSlider(), opacitySlider(), SpacingHSlider(), SpacingVSlider(),
                                                 shadowSlider()};
    for (const auto& slider : sliders) {
        if (slider) slider->setHidden(true);
    }
    const auto thumb = UIImageNamed("round");
    for (const auto& slider : sliders) {
        if (slider) slider->setThumbImage(thumb, UIControlStateNormal);
    }
    if (const auto slider = opacitySlider()) {
        slider->setMinimumValue(0.2f);
        slider->setMaximumValue(1.0f);
        slider->setValue(1.0f);
    }
    if (const auto slider = SpacingHSlider()) {
        slider->setMinimumValue(0);
        slider->setMaximumValue(10);
    }
    if (const auto slider = SpacingVSlider()) {
        slider->setMinimumValue(0);
        slider->setMaximumValue(10);
    }
    if (const auto slider = shadowSlider()) {
        slider->setMinimumValue(-5);
        slider->setMaximumValue(5);
        slider->setValue(0);
    }
    if (const auto panel = multiColorView()) {
        demoView_->setFrame(panel->bounds());
        panel->addSubview(demoView_);
    }
}

void TextViewController::opacitySliderAction(const std::shared_ptr<UISlider>& sender) {
    // Only the label fades; the sticker's outline and handles keep their opacity.
    for (const auto& label : labelsTagged(tagValue_)) label->setAlpha(CGFloat(sender->value()));
}

void TextViewController::shadowSliderAction(const std::shared_ptr<UISlider>& sender) {
    // Even a value of 0 leaves a soft shadow right under the text: once set, the shadow stays.
    const auto offset = CGFloat(sender->value());
    for (const auto& label : labelsTagged(tagValue_)) {
        const auto layer = label->layer();
        layer->setShadowColor(UIColor::blackColor()->CGColor());
        layer->setShadowRadius(2);
        layer->setShadowOpacity(1);
        layer->setShadowOffset(CGSizeMake(offset, offset));
        layer->setMasksToBounds(false);
    }
}

// Both spacing actions rebuild the text from its plain characters, so each drops what the other
// set; line spacing also centres the text again.
void TextViewController::SpacingVSliderAction(const std::shared_ptr<UISlider>& sender) {
    const auto spacing = CGFloat(sender->value());
    for (const auto& label : labelsTagged(tagValue_)) {
        const auto text = std::make_shared<NSMutableAttributedString>(label->text().value_or(""));
        const auto style = std::make_shared<NSMutableParagraphStyle>();
        style->setLineSpacing(spacing);
        text->addAttribute(NSParagraphStyleAttributeName, NSParagraphStylePtr(style), NSMakeRange(0, text->length()));
        label->setAttributedText(text);
        label->setTextAlignment(NSTextAlignmentCenter);
    }
}

void TextViewController::SpacingHSliderAction(const std::shared_ptr<UISlider>& sender) {
    const auto kern = CGFloat(sender->value());
    for (const auto& label : labelsTagged(tagValue_)) {
        const auto text = std::make_shared<NSMutableAttributedString>(label->text().value_or(""));
        text->addAttribute(NSKernAttributeName, kern, NSMakeRange(0, text->length()));
        label->setAttributedText(text);
    }
}

void TextViewController::sizeSliderAction(const std::shared_ptr<UISlider>& sender) {
    // A pure scale replaces the whole transform, so a turn from the rotate handle is undone.
    const auto scale = CGFloat(sender->value());
    for (const auto& sticker : stickersTagged(tagValue_)) sticker->setTransform(CGAffineTransformMakeScale(scale, scale));
}
