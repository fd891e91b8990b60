/*
 * Every edit goes through insert: deleteBackward first widens the selection by one character, then
 * replaces it with nothing. The boundary helpers step over UTF-8 continuation bytes, so caret and
 * anchor stay between characters.
 */
#include "platform/uikit/TextEditingState.h"

#include <algorithm>

namespace {

// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string singleLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

void TextEditingState::setText(std::string text) {
    text_ = singleLine(std::move(text));
    caret_ = anchor_ = text_.size();
}

void TextEditingState::insert(const std::string& text) {
    const std::string line = singleLine(text);
    const size_t start = selectionStart();
    // With no selection the length is zero, so this inserts at the caret.
    text_.replace(start, selectionEnd() - start, line);
    caret_ = anchor_ = start + line.size();
}

void TextEditingState::deleteBackward() {
    if (!hasSelection()) {
        if (caret_ == 0) return;
        // For example, "aé" is stored as the bytes a, C3, A9. With the caret at 3, the step back
        // skips A9 and stops at 1, so the two bytes of é go.
        anchor_ = previousBoundary(caret_);
    }
    insert("");
}

void TextEditingState::move(UITextMovement movement, bool extend) {
    // A plain left or right move collapses the selection to its edge instead of moving one
    // character past it.
    if (!extend && hasSelection() && (movement == UITextMovement::left || movement == UITextMovement::right)) {
        caret_ = anchor_ = movement == UITextMovement::left ? selectionStart() : selectionEnd();
        return;
    }
    switch (movement) {
    case UITextMovement::left: caret_ = previousBoundary(caret_); break;
    case UITextMovement::right: caret_ = nextBoundary(caret_); break;
    // One line: up goes to its start and down to its end, as in a desktop text field.
    case UITextMovement::up:
    case UITextMovement::lineStart: caret_ = 0; break;
    case UITextMovement::down:
    case UITextMovement::lineEnd: caret_ = text_.size(); break;
    }
    // Without extending, the anchor follows the caret, so nothing stays selected.
    if (!extend) anchor_ = caret_;
}

void TextEditingState::selectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

size_t TextEditingState::previousBoundary(size_t offset) const {
    if (offset == 0) return 0;
    do {
        --offset;
    } while (offset > 0 && isContinuationByte(text_[offset]));
    return offset;
}

size_t TextEditingState::nextBoundary(size_t offset) const {
    if (offset >= text_.size()) return text_.size();
    do {
        ++offset;
    } while (offset < text_.size() && isContinuationByte(text_[offset]));
    return offset;
}
