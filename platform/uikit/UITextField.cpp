#include "platform/uikit/UITextField.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIPasteboard.h"

namespace {

constexpr CGFloat kHorizontalPadding = 6;
constexpr CGFloat kCaretWidth = 2;

// Broken UTF-8 from outside is repaired the way attributed strings repair it.
std::string validText(std::string text) { return NSAttributedString(std::move(text)).string(); }

UIColorPtr tintColor() { return UIColor::colorWithRed(0, 0.478, 1, 1); }

}  // namespace

UITextField::UITextField() : UITextField(CGRectZero) {}

UITextField::UITextField(CGRect frame)
    : UIView(frame), font_(UIFont::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {
    setClipsToBounds(true);
}

void UITextField::setText(std::string text) {
    editing_.setText(validText(std::move(text)));
    changed();
}

void UITextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void UITextField::setFont(UIFontPtr font) {
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(17);
    setNeedsDisplay();
}

void UITextField::setTextColor(UIColorPtr color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    setNeedsDisplay();
}

bool UITextField::becomeFirstResponder() {
    if (!UIView::becomeFirstResponder()) return false;
    setNeedsDisplay();
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!UIView::resignFirstResponder()) return false;
    setNeedsDisplay();
    return true;
}

void UITextField::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    editing_.insert(validText(text));
    changed();
}

void UITextField::deleteBackward() {
    if (!isFirstResponder()) return;
    editing_.deleteBackward();
    changed();
}

void UITextField::moveInsertionPoint(UITextMovement movement, bool extendingSelection) {
    editing_.move(movement, extendingSelection);
    changed();
}

void UITextField::selectAll() {
    editing_.selectAll();
    changed();
}

void UITextField::copy() {
    if (editing_.hasSelection()) UIPasteboard::generalPasteboard().setString(editing_.selectedText());
}

void UITextField::cut() {
    if (!editing_.hasSelection()) return;
    copy();
    editing_.insert("");
    changed();
}

void UITextField::paste() {
    if (const auto text = UIPasteboard::generalPasteboard().string()) insertText(*text);
}

void UITextField::touchesEnded(const UITouchSet&, UIEvent*) { becomeFirstResponder(); }

void UITextField::changed() { setNeedsDisplay(); }

CGRect UITextField::textRect() const {
    const CGFloat lineHeight = TextLayout("Ag", font_, textColor_).sizeThatFits(0).height;
    return CGRectMake(kHorizontalPadding, (bounds().size.height - lineHeight) / 2,
                      std::max<CGFloat>(bounds().size.width - 2 * kHorizontalPadding, 0), lineHeight);
}

CGFloat UITextField::offsetX(size_t offset) const {
    const std::string before = editing_.text().substr(0, offset);
    return textRect().origin.x + (before.empty() ? 0 : TextLayout(before, font_, textColor_).sizeThatFits(0).width);
}

void UITextField::drawRect(CGRect) {
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const CGRect area = textRect();
    if (isFirstResponder() && editing_.hasSelection()) {
        CGContextSetFillColorWithColor(context, UIColor::colorWithRed(0, 0.478, 1, 0.25)->CGColor());
        const CGFloat start = offsetX(editing_.selectionStart());
        CGContextFillRect(context, CGRectMake(start, area.origin.y, offsetX(editing_.selectionEnd()) - start,
                                              area.size.height));
    }
    if (!editing_.text().empty()) {
        TextLayout(editing_.text(), font_, textColor_).drawInRect(context, CGRectMake(area.origin.x, area.origin.y, 0, 0));
    } else if (!placeholder_.empty()) {
        TextLayout(placeholder_, font_, UIColor::colorWithWhite(0.7, 1)).drawInRect(context, area);
    }
    if (isFirstResponder() && !editing_.hasSelection()) {
        CGContextSetFillColorWithColor(context, tintColor()->CGColor());
        CGContextFillRect(context, CGRectMake(offsetX(editing_.caret()) - kCaretWidth / 2, area.origin.y, kCaretWidth,
                                              area.size.height));
    }
}
