#include "platform/uikit/UISlider.h"

#include <algorithm>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UITouch.h"

namespace {

constexpr CGFloat sliderHeight = 31;

void fillBar(const CGContextRef& context, CGRect rect, const UIColorPtr& color) {
    if (rect.size.width <= 0) return;
    CGContextSetFillColorWithColor(context, color->CGColor());
    CGContextFillRect(context, rect);
}

}  // namespace

UISlider::UISlider() = default;

UISlider::UISlider(CGRect frame) : UIControl(frame) {}

float UISlider::clamped(float value) const { return std::clamp(value, minimumValue_, maximumValue_); }

void UISlider::setValue(float value, bool) {
    const float next = clamped(value);
    if (next == value_) return;
    value_ = next;
    setNeedsDisplay();
}

void UISlider::setMinimumValue(float minimum) {
    minimumValue_ = minimum;
    if (maximumValue_ < minimum) maximumValue_ = minimum;
    setValue(value_);
}

void UISlider::setMaximumValue(float maximum) {
    maximumValue_ = maximum;
    if (minimumValue_ > maximum) minimumValue_ = maximum;
    setValue(value_);
}

void UISlider::setMinimumTrackTintColor(UIColorPtr color) {
    minimumTrackTint_ = std::move(color);
    setNeedsDisplay();
}

void UISlider::setMaximumTrackTintColor(UIColorPtr color) {
    maximumTrackTint_ = std::move(color);
    setNeedsDisplay();
}

void UISlider::setThumbTintColor(UIColorPtr color) {
    thumbTint_ = std::move(color);
    setNeedsDisplay();
}

void UISlider::setThumbImage(UIImagePtr image, UIControlState state) {
    if (image) {
        thumbImages_[state] = std::move(image);
    } else {
        thumbImages_.erase(state);
    }
    setNeedsDisplay();
}

UIImagePtr UISlider::thumbImageForState(UIControlState state) const {
    if (const auto found = thumbImages_.find(state); found != thumbImages_.end()) return found->second;
    if (const auto normal = thumbImages_.find(UIControlStateNormal); normal != thumbImages_.end()) return normal->second;
    return nullptr;
}

CGSize UISlider::thumbSize() const {
    if (const auto image = currentThumbImage()) return image->size();
    return CGSizeMake(thumbDiameter, thumbDiameter);
}

CGRect UISlider::thumbRect() const {
    const CGRect area = bounds();
    const CGSize thumb = thumbSize();
    const float range = maximumValue_ - minimumValue_;
    const CGFloat fraction = range > 0 ? (value_ - minimumValue_) / range : 0;
    const CGFloat travel = std::max<CGFloat>(0, area.size.width - thumb.width);
    return CGRectMake(area.origin.x + fraction * travel, area.origin.y + (area.size.height - thumb.height) / 2,
                      thumb.width, thumb.height);
}

bool UISlider::beginTrackingWithTouch(UITouch& touch, UIEvent*) {
    const CGPoint point = touch.locationInView(UIView::shared_from_this());
    const CGRect thumb = thumbRect();
    if (!CGRectContainsPoint(CGRectInset(thumb, -thumbSlop, -thumbSlop), point)) return false;
    grabOffset_ = point.x - CGRectGetMidX(thumb);
    valueAtStart_ = value_;
    return true;
}

bool UISlider::continueTrackingWithTouch(UITouch& touch, UIEvent*) {
    followTouch(touch);
    return true;
}

void UISlider::endTrackingWithTouch(UITouch* touch, UIEvent*) {
    if (touch) followTouch(*touch);
    if (!continuous_ && value_ != valueAtStart_) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::followTouch(UITouch& touch) {
    const CGPoint point = touch.locationInView(UIView::shared_from_this());
    const CGRect area = bounds();
    const CGFloat thumbWidth = thumbSize().width;
    const CGFloat travel = area.size.width - thumbWidth;
    if (travel <= 0) return;
    const CGFloat fraction = (point.x - grabOffset_ - area.origin.x - thumbWidth / 2) / travel;
    const float before = value_;
    setValue(minimumValue_ + static_cast<float>(fraction) * (maximumValue_ - minimumValue_));
    if (continuous_ && value_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::drawRect(CGRect rect) {
    const auto context = UIGraphicsGetCurrentContext();
    const CGRect thumb = thumbRect();
    const CGFloat trackTop = CGRectGetMidY(rect) - trackHeight / 2;
    const CGFloat trackLeft = rect.origin.x + thumb.size.width / 2;
    const CGFloat trackRight = CGRectGetMaxX(rect) - thumb.size.width / 2;
    const CGFloat split = CGRectGetMidX(thumb);
    const auto minimumTint = minimumTrackTint_ ? minimumTrackTint_ : UIColor::colorWithRed(0, 0.478, 1, 1);
    const auto maximumTint = maximumTrackTint_ ? maximumTrackTint_ : UIColor::colorWithWhite(0.71, 1);
    fillBar(context, CGRectMake(trackLeft, trackTop, split - trackLeft, trackHeight), minimumTint);
    fillBar(context, CGRectMake(split, trackTop, trackRight - split, trackHeight), maximumTint);

    if (const auto image = currentThumbImage()) {
        image->drawInRect(thumb);
        return;
    }

    CGContextSetFillColorWithColor(context, UIColor::colorWithWhite(0, 0.15)->CGColor());
    CGContextBeginPath(context);
    CGContextAddEllipseInRect(context, CGRectOffset(thumb, 0, 1));
    CGContextFillPath(context);
    const auto thumbTint = thumbTint_ ? thumbTint_ : UIColor::whiteColor();
    CGContextSetFillColorWithColor(context, thumbTint->CGColor());
    CGContextBeginPath(context);
    CGContextAddEllipseInRect(context, CGRectInset(thumb, 0.5, 0.5));
    CGContextFillPath(context);
}

CGSize UISlider::intrinsicContentSize() const { return CGSizeMake(UIViewNoIntrinsicMetric, sliderHeight); }
