#pragma once

#include <string>

// The keyboard as the hosts feed it to the first responder (when it takes text, UIKeyInput).
// Text goes in one character at a time, as it would be typed, so a delegate that vets each change
// sees every keystroke. Both answer false when no responder takes text.
bool typeIntoFirstResponder(const std::string& text);
bool deleteBackwardInFirstResponder();
