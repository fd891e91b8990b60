#pragma once

#include <memory>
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

// An editable, scrolling block of text. While it is first responder the keyboard's text goes in
// at the end of the text (the insertion point, drawn as a bar in the tint colour), each change
// first approved by the delegate; the view scrolls to keep the insertion point in sight.
//
// The text sits inside the text container inset, with five points of padding at each side of its
// lines, as on the platform. A new text view is editable, shows black 12-point system text and
// has insets of 8 points above and below.
class UITextView : public UIScrollView, public UIKeyInput {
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

    // The keyboard's entry points; they do nothing unless the view is first responder.
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    // A tap on an editable text view makes it first responder.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

private:
    std::shared_ptr<UITextView> sharedTextView();
    TextLayout makeLayout() const;
    // Where the lines go, in the content's coordinates; only the width limits them.
    CGRect textRect() const;
    CGRect caretRect() const;
    // Replaces the end of the text from byte `from` with `replacement`, if the delegate agrees.
    void replaceEnd(size_t from, const std::string& replacement);
    void textDidChange();
    void updateContentSize();

    std::weak_ptr<UITextViewDelegate> textDelegate_;
    std::string text_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
    UIEdgeInsets textContainerInset_{8, 0, 8, 0};
    UIColorPtr tintColor_;
    UIViewTintAdjustmentMode tintAdjustmentMode_ = UIViewTintAdjustmentModeAutomatic;
    UITextAutocorrectionType autocorrectionType_ = UITextAutocorrectionTypeDefault;
    bool editable_ = true;
};
