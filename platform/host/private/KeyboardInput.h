#pragma once

#include <string>

#include "platform/uikit/UIKeyInput.h"

// The keyboard as the hosts feed it to the first responder (when it takes text, UIKeyInput).
// Text goes in one character at a time, as it would be typed, so a delegate that vets each change
// sees every keystroke. Both answer false when no responder takes text.
bool typeIntoFirstResponder(const std::string& text);
bool deleteBackwardInFirstResponder();

// The editing keys, for a first responder that edits text (UITextEditing); false when none does.
bool moveInsertionPointInFirstResponder(UITextMovement movement, bool extendingSelection);
bool editInFirstResponder(void (UITextEditing::*command)());
