#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "text/ColorFromHex.h"
#include "text/ColorTargetLabel.h"
#include "text/PaletteColors.h"
#include "text/TextViewController.h"

namespace {

constexpr CGFloat dotSize = 30;
constexpr CGFloat dotTop = 25;
// Each dot takes its own 30 points and a gap of 30.
constexpr CGFloat dotPitch = 60;
constexpr CGFloat enlargedDotScale = 1.6;
// The first dot starts this far left of the root view's middle; the row's content runs the root
// view's width minus twice this beyond the dots, so the last dot can come to the middle too.
constexpr CGFloat firstDotInset = 20;
constexpr CGFloat rowContentHeight = 25;
constexpr long colorWheelTag = 0;

}  // namespace

void TextViewController::setupColorDots() {
    if (const auto strip = colorView()) {
        const CGRect bounds = strip->bounds();
        buttonScrollView_->setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    }
    buttonScrollView_->setScrollEnabled(true);
    buttonScrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    buttonScrollView_->setShowsHorizontalScrollIndicator(false);
    buttonScrollView_->setShowsVerticalScrollIndicator(false);
    if (const auto strip = colorView()) strip->addSubview(buttonScrollView_);
    buildColorDots();
}

// The dots are set up by blocks on the main queue, one per dot in palette order, after the screen
// has loaded; they share one position that each block reads and advances, so the order of the
// blocks fixes where each dot lies. The row's length is known before any dot exists.
void TextViewController::buildColorDots() {
    const auto root = view();
    const CGFloat rootWidth = root->bounds().size.width;
    const auto position = std::make_shared<CGFloat>(rootWidth / 2 - firstDotInset);
    const std::weak_ptr<TextViewController> weakSelf = shared_from_this();
    for (size_t index = 0; index < paletteColors.size(); ++index) {
        const auto dot = UIButton::buttonWithType(UIButtonTypeCustom);
        dispatch_async(dispatch_get_main_queue(), [weakSelf, dot, index, position] {
            const auto self = weakSelf.lock();
            if (!self) return;
            dot->setFrame(CGRectMake(*position, dotTop, dotSize, dotSize));
            dot->setTag(long(index));
            dot->addTarget(self, &TextViewController::buttonTappedWithSender, UIControlEventTouchUpInside);
            dot->setClipsToBounds(true);
            const auto layer = dot->layer();
            layer->setCornerRadius(dot->bounds().size.height / 2);
            layer->setBorderWidth(2);
            layer->setBorderColor(UIColor::whiteColor()->CGColor());
            // The wheel's name reads as a colour too: its leading "c" gives a dark blue behind the image.
            dot->setBackgroundColor(colorFromHex(paletteColors[index], 1));
            if (index == 1) dot->setTransform(CGAffineTransformMakeScale(enlargedDotScale, enlargedDotScale));
            if (index == colorWheelTag) dot->setImage(UIImageNamed(std::string(paletteColors[index])), UIControlStateNormal);
            self->buttonScrollView_->addSubview(dot);
            *position += dotPitch;
        });
    }
    buttonScrollView_->setContentSize(
        CGSizeMake(CGFloat(paletteColors.size()) * dotPitch + rootWidth - 2 * firstDotInset, rowContentHeight));
    root->layoutSubviews();
}

void TextViewController::buttonTappedWithSender(const std::shared_ptr<UIButton>& sender) {
    const long tag = sender->tag();
    for (const auto& dot : buttonScrollView_->subviews()) dot->setTransform(CGAffineTransformIdentity);
    sender->setTransform(CGAffineTransformMakeScale(enlargedDotScale, enlargedDotScale));
    centerColorDot(sender);
    if (tag < 0 || static_cast<size_t>(tag) >= paletteColors.size()) return;
    for (const auto& label : labelsTagged(tagValue_)) {
        if (tag != colorWheelTag) {
            hidePanelsAnimation();
            label->setTextColor(colorFromHex(paletteColors[static_cast<size_t>(tag)], 1));
        } else {
            colorSliderPanelUpAnimation();
            setColorTargetLabel(label);
        }
    }
}

// Puts the dot's centre in the middle of the row where the content allows; the row stops at its
// ends. The dot has just been enlarged, so its frame is the enlarged extent.
void TextViewController::centerColorDot(const std::shared_ptr<UIButton>& dot) {
    const CGSize row = buttonScrollView_->frame().size;
    const CGRect frame = dot->frame();
    buttonScrollView_->scrollRectToVisible(
        CGRectMake(frame.origin.x - (row.width / 2 - frame.size.width / 2), 0, row.width, row.height), true);
}
