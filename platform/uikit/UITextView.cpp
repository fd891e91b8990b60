#include "platform/uikit/UITextView.h"

#include <pango/pango.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIPasteboard.h"
#include "platform/uikit/UITouch.h"

namespace {

// The room the platform's text container leaves at each end of a line.
constexpr CGFloat kLineFragmentPadding = 5;
constexpr CGFloat kCaretWidth = 2;

UIColorPtr defaultTintColor() { return UIColor::colorWithRed(0, 122 / 255.0, 1, 1); }

// Broken UTF-8 from outside is repaired the way attributed strings repair it.
std::string validText(std::string text) { return NSAttributedString(std::move(text)).string(); }

size_t utf16Length(const std::string& text) { return NSAttributedString(text).length(); }

std::vector<PangoLogAttr> logAttributes(const std::string& text, glong characters) {
    std::vector<PangoLogAttr> attributes(static_cast<size_t>(characters) + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                        attributes.data(), static_cast<int>(attributes.size()));
    return attributes;
}

// The byte where the character the user sees before `index` begins, so that one backspace or one
// arrow key takes a whole accented letter or emoji, not a piece of it.
size_t previousCursorPosition(const std::string& text, size_t index) {
    if (index == 0) return 0;
    const glong characters = g_utf8_strlen(text.data(), static_cast<gssize>(index));
    const auto attributes = logAttributes(text.substr(0, index), characters);
    glong position = characters - 1;
    while (position > 0 && !attributes[static_cast<size_t>(position)].is_cursor_position) --position;
    return static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), position) - text.data());
}

size_t nextCursorPosition(const std::string& text, size_t index) {
    if (index >= text.size()) return text.size();
    const glong characters = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
    const auto attributes = logAttributes(text, characters);
    glong position = g_utf8_pointer_to_offset(text.data(), text.data() + index) + 1;
    while (position < characters && !attributes[static_cast<size_t>(position)].is_cursor_position) ++position;
    return static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), position) - text.data());
}

// The byte at which a count of UTF-16 units from the start ends, never inside a character.
size_t byteIndexOfUTF16Offset(const std::string& text, size_t units) {
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    size_t counted = 0;
    while (position < end) {
        const size_t width = g_utf8_get_char(position) > 0xFFFF ? 2 : 1;
        if (counted + width > units) break;
        counted += width;
        position = g_utf8_next_char(position);
    }
    return static_cast<size_t>(position - text.data());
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
    selectionAnchor_ = caret_ = text_.size();
    textDidChange();
}

NSRange UITextView::selectedRange() const {
    const size_t start = utf16Length(text_.substr(0, selectionStart()));
    return NSMakeRange(start, utf16Length(text_.substr(selectionStart(), selectionEnd() - selectionStart())));
}

void UITextView::setSelectedRange(NSRange range) {
    selectionAnchor_ = byteIndexOfUTF16Offset(text_, range.location);
    caret_ = byteIndexOfUTF16Offset(text_, range.location + range.length);
    setNeedsDisplay();
}

void UITextView::setCaret(size_t caret, bool extendingSelection) {
    caret_ = std::min(caret, text_.size());
    if (!extendingSelection) selectionAnchor_ = caret_;
    setNeedsDisplay();
}

void UITextView::setFont(UIFontPtr font) {
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(12);
    textDidChange();
}

void UITextView::setTextColor(UIColorPtr color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    forgetLayout();
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    forgetLayout();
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
    replaceRange(selectionStart(), selectionEnd(), validText(text));
}

void UITextView::deleteBackward() {
    if (!isFirstResponder()) return;
    if (selectionStart() != selectionEnd()) {
        replaceRange(selectionStart(), selectionEnd(), "");
    } else if (caret_ > 0) {
        replaceRange(previousCursorPosition(text_, caret_), caret_, "");
    }
}

void UITextView::moveInsertionPoint(UITextMovement movement, bool extendingSelection) {
    if (!isFirstResponder()) return;
    const bool collapsing = !extendingSelection && selectionStart() != selectionEnd();
    const CGFloat width = textRect().size.width;
    const TextLayout& layout = this->layout();
    size_t target = caret_;
    switch (movement) {
    case UITextMovement::left:
        // An arrow without Shift first collapses a selection to the side it points to.
        target = collapsing ? selectionStart() : previousCursorPosition(text_, caret_);
        break;
    case UITextMovement::right:
        target = collapsing ? selectionEnd() : nextCursorPosition(text_, caret_);
        break;
    case UITextMovement::up:
    case UITextMovement::down: {
        const CGRect caret = layout.caretRectAtIndex(caret_, width);
        const bool up = movement == UITextMovement::up;
        const CGFloat y = up ? caret.origin.y - caret.size.height / 2 : CGRectGetMaxY(caret) + caret.size.height / 2;
        const auto line = layout.lineRangeAtIndex(caret_, width);
        target = layout.indexAtPoint(CGPointMake(caret.origin.x, y), width);
        // On the first or the last line, up and down go to the start and the end of the text.
        if (target >= line.first && target <= line.second) target = up ? 0 : text_.size();
        break;
    }
    case UITextMovement::lineStart:
        target = layout.lineRangeAtIndex(caret_, width).first;
        break;
    case UITextMovement::lineEnd:
        target = layout.lineRangeAtIndex(caret_, width).second;
        break;
    }
    setCaret(target, extendingSelection);
    scrollRectToVisible(caretRect(), false);
}

void UITextView::selectAll() {
    selectionAnchor_ = 0;
    caret_ = text_.size();
    setNeedsDisplay();
}

void UITextView::cut() {
    if (!isFirstResponder() || selectionStart() == selectionEnd()) return;
    copy();
    replaceRange(selectionStart(), selectionEnd(), "");
}

void UITextView::copy() {
    if (selectionStart() == selectionEnd()) return;
    UIPasteboard::generalPasteboard().setString(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

void UITextView::paste() {
    if (!isFirstResponder()) return;
    const auto text = UIPasteboard::generalPasteboard().string();
    if (!text || text->empty()) return;
    replaceRange(selectionStart(), selectionEnd(), validText(*text));
}

void UITextView::replaceRange(size_t from, size_t to, const std::string& replacement) {
    const auto self = sharedTextView();
    const auto watcher = delegate();
    const NSRange range{utf16Length(text_.substr(0, from)), utf16Length(text_.substr(from, to - from))};
    if (watcher && !watcher->shouldChangeTextInRange(self, range, replacement)) return;
    text_ = text_.substr(0, from) + replacement + text_.substr(to);
    selectionAnchor_ = caret_ = from + replacement.size();
    textDidChange();
    // The line being typed stays in sight, with the bottom inset under it.
    CGRect caret = caretRect();
    caret.size.height += textContainerInset_.bottom;
    scrollRectToVisible(caret, false);
    if (watcher) watcher->textViewDidChange(self);
}

void UITextView::textDidChange() {
    forgetLayout();
    updateContentSize();
    setNeedsDisplay();
}

const TextLayout& UITextView::layout() const {
    if (!layout_) layout_.emplace(text_, font_, textColor_, textAlignment_);
    return *layout_;
}

void UITextView::forgetLayout() { layout_.reset(); }

CGRect UITextView::textRect() const {
    const CGRect inner = UIEdgeInsetsInsetRect(CGRectMake(0, 0, bounds().size.width, bounds().size.height),
                                               textContainerInset_);
    return CGRectMake(inner.origin.x + kLineFragmentPadding, inner.origin.y,
                      std::max<CGFloat>(inner.size.width - 2 * kLineFragmentPadding, 0),
                      std::max<CGFloat>(inner.size.height, 0));
}

CGRect UITextView::caretRect() const {
    const CGRect area = textRect();
    const CGRect caret = layout().caretRectAtIndex(caret_, area.size.width);
    return CGRectMake(area.origin.x + caret.origin.x - kCaretWidth / 2, area.origin.y + caret.origin.y, kCaretWidth,
                      caret.size.height);
}

void UITextView::updateContentSize() {
    const CGRect area = textRect();
    const CGFloat textBottom = std::max(area.origin.y + layout().sizeThatFits(area.size.width).height,
                                        CGRectGetMaxY(caretRect()));
    setContentSize(CGSizeMake(bounds().size.width, textBottom + textContainerInset_.bottom));
}

size_t UITextView::indexAtPoint(CGPoint point) const {
    const CGRect area = textRect();
    return layout().indexAtPoint(CGPointMake(point.x - area.origin.x, point.y - area.origin.y), area.size.width);
}

// A touch puts the insertion point under it, and a drag from there selects up to the finger.
void UITextView::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (!editable_ || touches.empty()) return;
    setCaret(indexAtPoint(touches.front()->locationInView(shared_from_this())), false);
}

void UITextView::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (!editable_ || touches.empty()) return;
    setCaret(indexAtPoint(touches.front()->locationInView(shared_from_this())), true);
}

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
    const CGRect area = textRect();
    const TextLayout& layout = this->layout();
    const UIColorPtr tint = tintAdjustmentMode_ == UIViewTintAdjustmentModeDimmed ? dimmed(tintColor_) : tintColor_;
    if (isFirstResponder() && selectionStart() != selectionEnd()) {
        CGContextSetFillColorWithColor(context, tint->colorWithAlphaComponent(0.3)->CGColor());
        for (const CGRect& rect : layout.selectionRects(selectionStart(), selectionEnd(), area.size.width)) {
            CGContextFillRect(context, CGRectOffset(rect, area.origin.x, area.origin.y));
        }
    }
    if (!text_.empty()) layout.drawInRect(context, area);
    if (!isFirstResponder() || selectionStart() != selectionEnd()) return;
    CGContextSetFillColorWithColor(context, tint->CGColor());
    CGContextFillRect(context, caretRect());
}
