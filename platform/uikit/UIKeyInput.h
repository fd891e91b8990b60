#pragma once

#include <string>

// What a responder that takes typed text offers the keyboard. Hosts send the keys they read to the
// first responder when it adopts this: text as it is typed (a newline for the return key) and a
// deletion for the backspace key.
class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

// Where the arrow, Home and End keys move the insertion point.
enum class UITextMovement { left, right, up, down, lineStart, lineEnd };

// What an editable text offers a desktop keyboard beyond typing: moving the insertion point, with
// Shift extending the selection, and the clipboard commands.
class UITextEditing {
public:
    virtual ~UITextEditing() = default;
    virtual void moveInsertionPoint(UITextMovement movement, bool extendingSelection) = 0;
    virtual void selectAll() = 0;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
};
