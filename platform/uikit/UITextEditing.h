#pragma once

#include "platform/uikit/TextEditingState.h"

// The editing keys beyond typing that a text responder may take: moving the caret (with Shift,
// extending the selection), selecting everything, and the clipboard. The hosts send them to the
// first responder when it adopts this.
class UITextEditing {
public:
    virtual ~UITextEditing() = default;

    virtual void moveCaret(UITextMovement movement, bool extendSelection) = 0;
    virtual void selectAll() = 0;
    virtual void copy() = 0;
    virtual void cut() = 0;
    virtual void paste() = 0;
};
