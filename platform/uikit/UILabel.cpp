#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/UIGraphics.h"

namespace {

// The platform lets a label shrink its font without a floor when minimumScaleFactor is 0; text
// below one point is unreadable, so shrinking stops there.
constexpr CGFloat kSmallestFontSize = 1;

std::shared_ptr<NSMutableAttributedString> mutableCopy(const NSAttributedString& text) {
    auto copy = std::make_shared<NSMutableAttributedString>(text.string());
    for (const auto& run : text.runs()) copy->addAttributes(run.attributes, run.range);
    return copy;
}

}  // namespace

UILabel::UILabel() : UILabel(CGRectZero) {}

UILabel::UILabel(CGRect frame)
    : UIView(frame), font_(UIFont::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {
    setUserInteractionEnabled(false);
}

std::optional<std::string> UILabel::text() const {
    if (attributedText_) return attributedText_->string();
    return text_;
}

void UILabel::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    attributedText_.reset();
    textDidChange();
}

NSAttributedStringPtr UILabel::attributedText() const {
    if (attributedText_) return attributedText_;
    if (!text_) return nullptr;
    return std::make_shared<NSAttributedString>(
        *text_, NSAttributes{{NSFontAttributeName, font_}, {NSForegroundColorAttributeName, textColor_}});
}

void UILabel::setAttributedText(NSAttributedStringPtr text) {
    // A copy, as on the platform: the label's kept layouts would not follow later changes to a
    // mutable string.
    attributedText_ = text ? std::make_shared<NSAttributedString>(*text) : nullptr;
    text_.reset();
    // The label's style properties follow what the text says at its first character.
    if (attributedText_ && attributedText_->length() > 0) {
        const NSAttributes first = attributedText_->attributesAtIndex(0);
        for (const auto& [name, value] : first) {
            if (const auto* font = std::get_if<UIFontPtr>(&value); font && *font && name == NSFontAttributeName) {
                font_ = *font;
            } else if (const auto* color = std::get_if<UIColorPtr>(&value);
                       color && *color && name == NSForegroundColorAttributeName) {
                textColor_ = *color;
            } else if (const auto* style = std::get_if<NSParagraphStylePtr>(&value);
                       style && *style && name == NSParagraphStyleAttributeName) {
                textAlignment_ = (*style)->alignment();
            }
        }
    }
    textDidChange();
}

void UILabel::setFont(UIFontPtr font) {
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(17);
    applyToAttributedText(NSFontAttributeName, font_);
    textDidChange();
}

void UILabel::setTextColor(UIColorPtr color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    applyToAttributedText(NSForegroundColorAttributeName, textColor_);
    forgetLayouts();
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    if (attributedText_ && attributedText_->length() > 0) {
        // Each paragraph keeps its line spacing and takes the new alignment.
        auto copy = mutableCopy(*attributedText_);
        for (const auto& run : attributedText_->runs()) {
            const auto found = run.attributes.find(NSParagraphStyleAttributeName);
            if (found == run.attributes.end()) continue;
            const auto* style = std::get_if<NSParagraphStylePtr>(&found->second);
            if (!style || !*style) continue;
            auto aligned = std::make_shared<NSMutableParagraphStyle>(**style);
            aligned->setAlignment(alignment);
            copy->addAttribute(NSParagraphStyleAttributeName, NSParagraphStylePtr(aligned), run.range);
        }
        attributedText_ = copy;
    }
    forgetLayouts();
    setNeedsDisplay();
}

void UILabel::applyToAttributedText(const NSAttributedStringKey& name, NSAttributeValue value) {
    if (!attributedText_ || attributedText_->length() == 0) return;
    auto copy = mutableCopy(*attributedText_);
    copy->addAttribute(name, std::move(value), NSMakeRange(0, copy->length()));
    attributedText_ = copy;
}

void UILabel::setNumberOfLines(long lines) {
    numberOfLines_ = lines;
    textDidChange();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    lineBreakMode_ = mode;
    textDidChange();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSizeToFitWidth_ = adjusts;
    shrunkLayout_.reset();
    setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(CGFloat factor) {
    minimumScaleFactor_ = factor;
    shrunkLayout_.reset();
    setNeedsDisplay();
}

void UILabel::forgetLayouts() {
    layout_.reset();
    shrunkLayout_.reset();
}

void UILabel::textDidChange() {
    forgetLayouts();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

const TextLayout& UILabel::layout() const {
    if (!layout_) {
        layout_ = attributedText_ ? TextLayout(*attributedText_, font_, textColor_, textAlignment_)
                                  : TextLayout(text_.value_or(""), font_, textColor_, textAlignment_);
        layout_->setNumberOfLines(static_cast<int>(std::max(numberOfLines_, 0L)));
        layout_->setLineBreakMode(lineBreakMode_);
    }
    return *layout_;
}

const TextLayout& UILabel::drawnLayout(CGSize size) const {
    if (!adjustsFontSizeToFitWidth_) return layout();
    // Finding the scale shapes the text many times over, so the result stays until the size or
    // the text changes.
    if (!shrunkLayout_ || !(shrunkLayoutSize_ == size)) {
        shrunkLayout_ = layout();
        shrunkLayout_->setFontScale(fittingFontScale(layout(), size));
        shrunkLayoutSize_ = size;
    }
    return *shrunkLayout_;
}

CGSize UILabel::sizeThatFits(CGSize size) const { return layout().sizeThatFits(numberOfLines_ == 1 ? 0 : size.width); }

CGSize UILabel::intrinsicContentSize() const { return layout().sizeThatFits(0); }

CGFloat UILabel::fittingFontScale(const TextLayout& layout, CGSize size) const {
    const CGFloat smallest =
        std::clamp(std::max(minimumScaleFactor_, kSmallestFontSize / std::max(font_->pointSize(), kSmallestFontSize)),
                   0.0, 1.0);
    if (numberOfLines_ == 1) return layout.fontScaleToFitWidth(size.width, smallest);
    // Several lines fit when every line the text wraps into shows within the height.
    const auto fits = [&](CGFloat scale) {
        TextLayout scaled = layout;
        scaled.setFontScale(scale);
        const CGFloat shown = scaled.sizeThatFits(size.width).height;
        scaled.setNumberOfLines(0);
        const CGFloat needed = scaled.sizeThatFits(size.width).height;
        return needed <= shown && needed <= size.height;
    };
    if (fits(1)) return 1;
    if (!fits(smallest)) return smallest;
    // The height grows steadily with the font size, so halving the interval finds the edge.
    CGFloat fitting = smallest, tooLarge = 1;
    for (int step = 0; step < 12; ++step) {
        const CGFloat middle = (fitting + tooLarge) / 2;
        (fits(middle) ? fitting : tooLarge) = middle;
    }
    return fitting;
}

CGRect UILabel::textRect(const TextLayout& drawn) const {
    const CGRect area = bounds();
    // The text sits in the middle of the bounds; text taller than the bounds starts at the top and
    // is cut short at the bottom.
    const CGFloat height = std::min(drawn.sizeThatFits(area.size.width).height, area.size.height);
    const CGFloat top = area.origin.y + std::max<CGFloat>((area.size.height - height) / 2, 0);
    return CGRectMake(area.origin.x, top, area.size.width, height);
}

void UILabel::drawRect(CGRect) {
    const CGContextRef context = UIGraphicsGetCurrentContext();
    const std::optional<std::string> shown = text();
    if (!context || !shown || shown->empty()) return;
    const TextLayout& layout = drawnLayout(bounds().size);
    layout.drawInRect(context, textRect(layout));
}

TextLayout::ShownText UILabel::shownText() const {
    const TextLayout& layout = drawnLayout(bounds().size);
    return layout.shownText(textRect(layout).size);
}
