#include "platform/host/private/KeyboardInput.h"

#include <memory>

#include "platform/uikit/UIKeyInput.h"
#include "platform/uikit/UIResponder.h"

namespace {

std::shared_ptr<UIKeyInput> keyInputResponder() {
    return std::dynamic_pointer_cast<UIKeyInput>(UIResponder::currentFirstResponder());
}

std::shared_ptr<UITextEditing> textEditingResponder() {
    return std::dynamic_pointer_cast<UITextEditing>(UIResponder::currentFirstResponder());
}

// The length of the UTF-8 sequence that starts with this byte; a stray continuation byte counts
// alone, so that broken text still moves forward.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

bool typeIntoFirstResponder(const std::string& text) {
    size_t position = 0;
    while (position < text.size()) {
        // Each character goes to whoever is first responder now: typing may move the focus.
        const auto input = keyInputResponder();
        if (!input) return false;
        const size_t length = sequenceLength(static_cast<unsigned char>(text[position]));
        input->insertText(text.substr(position, length));
        position += length;
    }
    return true;
}

bool deleteBackwardInFirstResponder() {
    const auto input = keyInputResponder();
    if (!input) return false;
    input->deleteBackward();
    return true;
}

bool moveInsertionPointInFirstResponder(UITextMovement movement, bool extendingSelection) {
    const auto editing = textEditingResponder();
    if (!editing) return false;
    editing->moveInsertionPoint(movement, extendingSelection);
    return true;
}

bool editInFirstResponder(void (UITextEditing::*command)()) {
    const auto editing = textEditingResponder();
    if (!editing) return false;
    ((*editing).*command)();
    return true;
}
