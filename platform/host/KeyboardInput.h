#pragma once

#include <functional>
#include <string>

class UITextEditing;

// The keyboard as the hosts feed it to the first responder (when it takes text, UIKeyInput).
// Text goes in one character at a time, as it would be typed, so a delegate that vets each change
// sees every keystroke. Both answer false when no responder takes text.
bool typeIntoFirstResponder(const std::string& text);
bool deleteBackwardInFirstResponder();

// The editing keys (caret moves, Shift-selection, select all, the clipboard) for a first responder
// that takes them (UITextEditing); false when none does.
bool editInFirstResponder(const std::function<void(UITextEditing&)>& command);
