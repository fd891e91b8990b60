#pragma once

#include <memory>
#include <string>

#include "platform/uikit/TextEditingState.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIKeyInput.h"
#include "platform/uikit/UIView.h"

// A single line of editable text. A tap makes it first responder; the keyboard then types at the
// caret, replacing the selection, and the editing keys move the caret, select (with Shift, or all)
// and use the clipboard. The caret and the selection are drawn in the tint colour; a placeholder
// shows in grey while the field is empty.
class UITextField : public UIView, public UIKeyInput, public UITextEditing {
public:
    UITextField();
    explicit UITextField(CGRect frame);

    const std::string& text() const { return editing_.text(); }
    // Repairs broken UTF-8 and turns line breaks into spaces; the caret goes to the end.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    UIFontPtr font() const { return font_; }
    void setFont(UIFontPtr font);
    UIColorPtr textColor() const { return textColor_; }
    void setTextColor(UIColorPtr color);

    const TextEditingState& editingState() const { return editing_; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool hasText() const override { return !editing_.text().empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void moveInsertionPoint(UITextMovement movement, bool extendingSelection) override;
    void selectAll() override;
    void copy() override;
    void cut() override;
    void paste() override;

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    // Where the text starts, and the x of a byte offset of it, in the field's coordinates.
    CGRect textRect() const;
    CGFloat offsetX(size_t offset) const;
    void changed();

    TextEditingState editing_;
    std::string placeholder_;
    UIFontPtr font_;
    UIColorPtr textColor_;
};
