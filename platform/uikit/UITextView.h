#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIEdgeInsets.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIKeyInput.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextViewDelegate.h"

// How a view shows its tint colour: dimmed turns it grey, as the platform does behind an alert.
enum UIViewTintAdjustmentMode {
    UIViewTintAdjustmentModeAutomatic = 0,
    UIViewTintAdjustmentModeNormal = 1,
    UIViewTintAdjustmentModeDimmed = 2,
};

enum UITextAutocorrectionType {
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

// An editable, scrolling block of text. While it is first responder the keyboard's text replaces
// the selection, or goes in at the insertion point (drawn as a bar in the tint colour), each change
// first approved by the delegate; the view scrolls to keep the insertion point in sight. A touch
// places the insertion point and a drag from there selects; the arrow, Home and End keys move it,
// with Shift extending the selection; cut, copy and paste go through the general pasteboard.
// Setting the text puts the insertion point at its end.
//
// The text sits inside the text container inset, with five points of padding at each side of its
// lines, as on the platform. A new text view is editable, shows black 12-point system text and
// has insets of 8 points above and below.
class UITextView : public UIScrollView, public UIKeyInput, public UITextEditing {
public:
    UITextView();
    explicit UITextView(CGRect frame);

    // The text view's delegate takes the text questions; see UITextViewDelegate.
    std::shared_ptr<UITextViewDelegate> delegate() const { return textDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) { textDelegate_ = delegate; }

    const std::string& text() const { return text_; }
    // Replaces the text without asking or telling the delegate.
    void setText(std::string text);
    UIFontPtr font() const { return font_; }
    // No font means the system font at 12 points, no colour black.
    void setFont(UIFontPtr font);
    UIColorPtr textColor() const { return textColor_; }
    void setTextColor(UIColorPtr color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    UIEdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(UIEdgeInsets inset);

    UIColorPtr tintColor() const { return tintColor_; }
    // No colour means the platform's blue.
    void setTintColor(UIColorPtr color);
    UIViewTintAdjustmentMode tintAdjustmentMode() const { return tintAdjustmentMode_; }
    void setTintAdjustmentMode(UIViewTintAdjustmentMode mode);
    // Kept for the screens that switch it off; this platform never corrects what is typed.
    UITextAutocorrectionType autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(UITextAutocorrectionType type) { autocorrectionType_ = type; }

    bool isEditable() const { return editable_; }
    // A text view that stops being editable also stops being first responder.
    void setEditable(bool editable);

    // Becoming and resigning first responder start and end editing, with the delegate's consent.
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The selection in UTF-16 units, as the platform counts; an empty one is the insertion point.
    // Setting it clamps it to the text and to whole characters.
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range);

    // The keyboard's entry points; they do nothing unless the view is first responder.
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void moveInsertionPoint(UITextMovement movement, bool extendingSelection) override;
    void selectAll() override;
    void cut() override;
    void copy() override;
    void paste() override;

    // A tap on an editable text view makes it first responder.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

private:
    std::shared_ptr<UITextView> sharedTextView();
    // The text laid out, made once per change of the text or its style and kept for the caret,
    // the selection, the content size and drawing alike.
    const TextLayout& layout() const;
    void forgetLayout();
    // Where the lines go, in the content's coordinates; only the width limits them.
    CGRect textRect() const;
    CGRect caretRect() const;
    // The insertion point nearest to a point in the view.
    size_t indexAtPoint(CGPoint point) const;
    // Replaces the bytes [from, to) with `replacement`, if the delegate agrees, and puts the
    // insertion point after it.
    void replaceRange(size_t from, size_t to, const std::string& replacement);
    size_t selectionStart() const { return std::min(selectionAnchor_, caret_); }
    size_t selectionEnd() const { return std::max(selectionAnchor_, caret_); }
    void setCaret(size_t caret, bool extendingSelection);
    void textDidChange();
    void updateContentSize();

    std::weak_ptr<UITextViewDelegate> textDelegate_;
    std::string text_;
    // The selection runs between the anchor and the caret, as byte offsets of character boundaries.
    size_t selectionAnchor_ = 0;
    size_t caret_ = 0;
    UIFontPtr font_;
    UIColorPtr textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
    UIEdgeInsets textContainerInset_{8, 0, 8, 0};
    UIColorPtr tintColor_;
    UIViewTintAdjustmentMode tintAdjustmentMode_ = UIViewTintAdjustmentModeAutomatic;
    UITextAutocorrectionType autocorrectionType_ = UITextAutocorrectionTypeDefault;
    bool editable_ = true;
    mutable std::optional<TextLayout> layout_;
};
