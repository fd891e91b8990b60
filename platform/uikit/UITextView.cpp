#include "platform/uikit/UITextView.h"

#include <pango/pango.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/NSAttributedString.h"

namespace {

// The room the platform's text container leaves at each end of a line.
constexpr CGFloat kLineFragmentPadding = 5;
constexpr CGFloat kCaretWidth = 2;

UIColorPtr defaultTintColor() { return UIColor::colorWithRed(0, 122 / 255.0, 1, 1); }

// Broken UTF-8 from outside is repaired the way attributed strings repair it.
std::string validText(std::string text) { return NSAttributedString(std::move(text)).string(); }

size_t utf16Length(const std::string& text) { return NSAttributedString(text).length(); }

// The byte where the last character the user sees begins, so that one backspace removes a whole
// accented letter or emoji, not a piece of it.
size_t startOfLastCharacter(const std::string& text) {
    const glong characters = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
    std::vector<PangoLogAttr> attributes(static_cast<size_t>(characters) + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                        attributes.data(), static_cast<int>(attributes.size()));
    glong index = characters - 1;
    while (index > 0 && !attributes[static_cast<size_t>(index)].is_cursor_position) --index;
    return static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), index) - text.data());
}

// The platform dims a tint colour by taking its colour away and keeping its lightness.
UIColorPtr dimmed(const UIColorPtr& color) {
    CGFloat red = 0, green = 0, blue = 0, alpha = 1;
    color->getRed(&red, &green, &blue, &alpha);
    return UIColor::colorWithWhite(0.299 * red + 0.587 * green + 0.114 * blue, alpha);
}

}  // namespace

UITextView::UITextView() : UITextView(CGRectZero) {}

UITextView::UITextView(CGRect frame)
    : UIScrollView(frame), font_(UIFont::systemFontOfSize(12)), textColor_(UIColor::blackColor()),
      tintColor_(defaultTintColor()) {}

std::shared_ptr<UITextView> UITextView::sharedTextView() {
    return std::static_pointer_cast<UITextView>(shared_from_this());
}

void UITextView::setText(std::string text) {
    text_ = validText(std::move(text));
    textDidChange();
}

void UITextView::setFont(UIFontPtr font) {
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(12);
    textDidChange();
}

void UITextView::setTextColor(UIColorPtr color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UITextView::setTextContainerInset(UIEdgeInsets inset) {
    textContainerInset_ = inset;
    textDidChange();
}

void UITextView::setTintColor(UIColorPtr color) {
    tintColor_ = color ? std::move(color) : defaultTintColor();
    setNeedsDisplay();
}

void UITextView::setTintAdjustmentMode(UIViewTintAdjustmentMode mode) {
    tintAdjustmentMode_ = mode;
    setNeedsDisplay();
}

void UITextView::setEditable(bool editable) {
    if (!editable) resignFirstResponder();
    editable_ = editable;
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    const auto self = sharedTextView();
    const auto watcher = delegate();
    if (watcher && !watcher->textViewShouldBeginEditing(self)) return false;
    if (!UIScrollView::becomeFirstResponder()) return false;
    if (watcher) watcher->textViewDidBeginEditing(self);
    setNeedsDisplay();
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    const auto self = sharedTextView();
    const auto watcher = delegate();
    if (watcher && !watcher->textViewShouldEndEditing(self)) return false;
    if (!UIScrollView::resignFirstResponder()) return false;
    if (watcher) watcher->textViewDidEndEditing(self);
    setNeedsDisplay();
    return true;
}

void UITextView::insertText(const std::string& text) {
    if (!isFirstResponder() || text.empty()) return;
    replaceEnd(text_.size(), validText(text));
}

void UITextView::deleteBackward() {
    if (!isFirstResponder() || text_.empty()) return;
    replaceEnd(startOfLastCharacter(text_), "");
}

void UITextView::replaceEnd(size_t from, const std::string& replacement) {
    const auto self = sharedTextView();
    const auto watcher = delegate();
    const NSRange range{utf16Length(text_.substr(0, from)), utf16Length(text_.substr(from))};
    if (watcher && !watcher->shouldChangeTextInRange(self, range, replacement)) return;
    text_ = text_.substr(0, from) + replacement;
    textDidChange();
    // The line being typed stays in sight, with the bottom inset under it.
    CGRect caret = caretRect();
    caret.size.height += textContainerInset_.bottom;
    scrollRectToVisible(caret, false);
    if (watcher) watcher->textViewDidChange(self);
}

void UITextView::textDidChange() {
    updateContentSize();
    setNeedsDisplay();
}

TextLayout UITextView::makeLayout() const { return TextLayout(text_, font_, textColor_, textAlignment_); }

CGRect UITextView::textRect() const {
    const CGRect inner = UIEdgeInsetsInsetRect(CGRectMake(0, 0, bounds().size.width, bounds().size.height),
                                               textContainerInset_);
    return CGRectMake(inner.origin.x + kLineFragmentPadding, inner.origin.y,
                      std::max<CGFloat>(inner.size.width - 2 * kLineFragmentPadding, 0),
                      std::max<CGFloat>(inner.size.height, 0));
}

CGRect UITextView::caretRect() const {
    const CGRect area = textRect();
    const CGRect caret = makeLayout().caretRectAtEnd(area.size.width);
    return CGRectMake(area.origin.x + caret.origin.x - kCaretWidth / 2, area.origin.y + caret.origin.y, kCaretWidth,
                      caret.size.height);
}

void UITextView::updateContentSize() {
    const CGRect area = textRect();
    const CGFloat textBottom = std::max(area.origin.y + makeLayout().sizeThatFits(area.size.width).height,
                                        CGRectGetMaxY(caretRect()));
    setContentSize(CGSizeMake(bounds().size.width, textBottom + textContainerInset_.bottom));
}

void UITextView::touchesBegan(const UITouchSet&, UIEvent*) {}

void UITextView::touchesMoved(const UITouchSet&, UIEvent*) {}

void UITextView::touchesEnded(const UITouchSet&, UIEvent*) {
    if (editable_) becomeFirstResponder();
}

void UITextView::touchesCancelled(const UITouchSet&, UIEvent*) {}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    updateContentSize();
}

void UITextView::drawRect(CGRect) {
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    if (!text_.empty()) makeLayout().drawInRect(context, textRect());
    if (!isFirstResponder()) return;
    const UIColorPtr caretColor = tintAdjustmentMode_ == UIViewTintAdjustmentModeDimmed ? dimmed(tintColor_) : tintColor_;
    CGContextSetFillColorWithColor(context, caretColor->CGColor());
    CGContextFillRect(context, caretRect());
}
