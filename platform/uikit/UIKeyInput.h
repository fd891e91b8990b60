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
