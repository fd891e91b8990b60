#include "controls/DefaultPreviewView.h"

#include <algorithm>

#include "platform/foundation/FatalError.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImpactFeedbackGenerator.h"
#include "platform/uikit/UIViewAnimationOptions.h"

std::shared_ptr<DefaultPreviewView> DefaultPreviewView::create(Side side) {
    auto bubble = std::make_shared<DefaultPreviewView>(ConstructionKey(), side);
    bubble->addSubview(bubble->colorView_);
    bubble->recomputeOffset();
    return bubble;
}

DefaultPreviewView::DefaultPreviewView(ConstructionKey, Side side)
    : side_(side), colorView_(std::make_shared<UIView>()) {
    colorView_->setBackgroundColor(UIColor::redColor());
    setBackgroundColor(UIColor::whiteColor());
    layer()->setShadowColor(UIColor::blackColor()->CGColor());
    layer()->setShadowRadius(3);
    layer()->setShadowOpacity(0.2f);
    layer()->setShadowOffset({2, 2});
    colorView_->setClipsToBounds(true);
    colorView_->layer()->setBorderWidth(1);
    colorView_->layer()->setBorderColor(UIColor::blackColor()->colorWithAlphaComponent(0.1)->CGColor());
}

DefaultPreviewView::DefaultPreviewView(NSCoder&) : side_(Side::top) {
    fatalError("init(coder:) has not been implemented");
}

void DefaultPreviewView::recomputeOffset() {
    switch (side_) {
        case Side::left: offset_ = {-offsetAmount_, 0}; break;
        case Side::right: offset_ = {offsetAmount_, 0}; break;
        case Side::top: offset_ = {0, -offsetAmount_}; break;
        case Side::bottom: offset_ = {0, offsetAmount_}; break;
    }
}

void DefaultPreviewView::setPreviewColor(const UIColorPtr& color) { colorView_->setBackgroundColor(color); }

void DefaultPreviewView::setPreviewState(PreviewState state) {
    // Starting from what is on screen lets a quick touch reverse a change still under way.
    UIView::animateWithDuration(animationDuration_, 0, UIViewAnimationOptionBeginFromCurrentState,
                                [this, state] { showState(state); }, nullptr);
    if (hapticsEnabled_) tickForTransition(lastState_, state);
    lastState_ = state;
}

void DefaultPreviewView::showState(PreviewState state) {
    colorView_->layer()->setBorderWidth(state == PreviewState::inactive ? 0 : 1);
    const auto amount = scaleAmounts_.find(state);
    const CGFloat scale = amount != scaleAmounts_.end() ? amount->second : 1;
    CGAffineTransform transform = CGAffineTransformMakeScale(scale, scale);
    // The offset is added after scaling so the bubble lifts by the same distance at any size.
    if (state == PreviewState::active) {
        transform = CGAffineTransformConcat(transform, CGAffineTransformMakeTranslation(offset_.x, offset_.y));
    }
    setTransform(transform);
}

void DefaultPreviewView::tickForTransition(PreviewState from, PreviewState to) const {
    if (from == PreviewState::activeFixed && to == PreviewState::inactive) {
        UIImpactFeedbackGenerator(UIImpactFeedbackStyleLight).impactOccurred();
    } else if (from == PreviewState::active && to == PreviewState::activeFixed) {
        UIImpactFeedbackGenerator(UIImpactFeedbackStyleMedium).impactOccurred();
    }
}

void DefaultPreviewView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect bounds = this->bounds();
    layer()->setCornerRadius(std::min(bounds.size.width, bounds.size.height) * 0.5);
    colorView_->setFrame(CGRectInset(bounds, 3, 3));
    const CGRect inner = colorView_->frame();
    colorView_->layer()->setCornerRadius(std::min(inner.size.width, inner.size.height) * 0.5);
}
