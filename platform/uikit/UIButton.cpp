#include "platform/uikit/UIButton.h"

#include <algorithm>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr CGFloat darkeningAlpha = 0.3;
constexpr CGFloat disabledImageAlpha = 0.5;
constexpr CGFloat glowRadius = 20;

// The picture darkened over its own pixels only, as a pressed button shows it.
UIImagePtr darkened(const UIImagePtr& image) {
    UIGraphicsBeginImageContextWithOptions(image->size(), false, image->scale());
    const CGRect rect = CGRectMake(0, 0, image->size().width, image->size().height);
    image->drawInRect(rect);
    const auto context = UIGraphicsGetCurrentContext();
    CGContextSetBlendMode(context, kCGBlendModeSourceAtop);
    CGContextSetFillColorWithColor(context, UIColor::colorWithWhite(0, darkeningAlpha)->CGColor());
    CGContextFillRect(context, rect);
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

void drawImage(const UIImagePtr& image, CGRect rect, bool dim, CGFloat alpha) {
    const auto shown = dim ? darkened(image) : image;
    if (shown) shown->drawInRect(rect, kCGBlendModeNormal, alpha);
}

}  // namespace

UIButton::UIButton() = default;

UIButton::UIButton(CGRect frame) : UIControl(frame) {}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = std::make_shared<UIButton>();
    button->type_ = type;
    return button;
}

template <class Value>
Value UIButton::lookup(const std::map<UIControlState, Value>& values, UIControlState state) {
    if (auto found = values.find(state); found != values.end()) return found->second;
    if (auto normal = values.find(UIControlStateNormal); normal != values.end()) return normal->second;
    return Value{};
}

template <class Value>
void UIButton::store(std::map<UIControlState, Value>& values, Value value, UIControlState state) {
    if (value == Value{})
        values.erase(state);
    else
        values[state] = std::move(value);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UIButton::setImage(UIImagePtr image, UIControlState state) { store(images_, std::move(image), state); }

UIImagePtr UIButton::imageForState(UIControlState state) const { return lookup(images_, state); }

void UIButton::setBackgroundImage(UIImagePtr image, UIControlState state) {
    store(backgroundImages_, std::move(image), state);
}

UIImagePtr UIButton::backgroundImageForState(UIControlState state) const { return lookup(backgroundImages_, state); }

void UIButton::setTitle(const std::string& title, UIControlState state) { store(titles_, title, state); }

std::string UIButton::titleForState(UIControlState state) const { return lookup(titles_, state); }

void UIButton::setTitleColor(UIColorPtr color, UIControlState state) { store(titleColors_, std::move(color), state); }

UIColorPtr UIButton::titleColorForState(UIControlState state) const {
    if (auto color = lookup(titleColors_, state)) return color;
    // The platform's default title colours: white on custom buttons, the tint on system ones.
    if (type_ == UIButtonTypeSystem) return UIColor::colorWithRed(0, 0.478, 1, isEnabled() ? 1 : 0.35);
    return UIColor::whiteColor();
}

UIFontPtr UIButton::font() const { return font_ ? font_ : UIFont::systemFontOfSize(15); }

void UIButton::setFont(UIFontPtr font) {
    font_ = std::move(font);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts) {
    adjustsImageWhenHighlighted_ = adjusts;
    setNeedsDisplay();
}

void UIButton::setAdjustsImageWhenDisabled(bool adjusts) {
    adjustsImageWhenDisabled_ = adjusts;
    setNeedsDisplay();
}

void UIButton::setShowsTouchWhenHighlighted(bool shows) {
    showsTouchWhenHighlighted_ = shows;
    setNeedsDisplay();
}

bool UIButton::dimsImage(const std::map<UIControlState, UIImagePtr>& images) const {
    return isHighlighted() && adjustsImageWhenHighlighted_ && !images.contains(state());
}

CGFloat UIButton::imageAlpha(const std::map<UIControlState, UIImagePtr>& images) const {
    return !isEnabled() && adjustsImageWhenDisabled_ && !images.contains(state()) ? disabledImageAlpha : 1;
}

CGSize UIButton::titleSize() const {
    const std::string title = currentTitle();
    if (title.empty()) return CGSizeZero;
    return TextLayout(title, font(), currentTitleColor(), NSTextAlignmentCenter).sizeThatFits(0);
}

void UIButton::drawRect(CGRect rect) {
    if (const auto background = currentBackgroundImage())
        drawImage(background, rect, dimsImage(backgroundImages_), imageAlpha(backgroundImages_));

    const auto image = currentImage();
    const CGSize text = titleSize();
    CGSize picture = image ? image->size() : CGSizeZero;
    const CGFloat room = std::max<CGFloat>(0, rect.size.width - text.width);
    if (picture.width > room || picture.height > rect.size.height) {
        const CGFloat fit = std::min(room / picture.width, rect.size.height / picture.height);
        picture = CGSizeMake(picture.width * fit, picture.height * fit);
    }
    const CGFloat left = rect.origin.x + (rect.size.width - picture.width - text.width) / 2;
    const CGFloat middle = rect.origin.y + rect.size.height / 2;
    if (image && picture.width > 0 && picture.height > 0)
        drawImage(image, CGRectMake(left, middle - picture.height / 2, picture.width, picture.height),
                  dimsImage(images_), imageAlpha(images_));
    if (text.width > 0)
        TextLayout(currentTitle(), font(), currentTitleColor(), NSTextAlignmentCenter)
            .drawInRect(UIGraphicsGetCurrentContext(),
                        CGRectMake(left + picture.width, middle - text.height / 2, text.width, text.height));

    if (showsTouchWhenHighlighted_ && isHighlighted()) {
        const auto context = UIGraphicsGetCurrentContext();
        CGContextSetFillColorWithColor(context, UIColor::colorWithWhite(1, 0.5)->CGColor());
        CGContextBeginPath(context);
        CGContextAddEllipseInRect(context, CGRectMake(rect.origin.x + rect.size.width / 2 - glowRadius,
                                                      middle - glowRadius, 2 * glowRadius, 2 * glowRadius));
        CGContextFillPath(context);
    }
}

CGSize UIButton::sizeThatFits(CGSize) const { return intrinsicContentSize(); }

CGSize UIButton::intrinsicContentSize() const {
    const auto image = currentImage();
    const CGSize picture = image ? image->size() : CGSizeZero;
    const CGSize text = titleSize();
    CGSize size = CGSizeMake(picture.width + text.width, std::max(picture.height, text.height));
    if (const auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}
