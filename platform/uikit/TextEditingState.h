#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/uikit/UIKeyInput.h"


// The text of a single-line field with its caret and selection, in UTF-8 byte offsets that always
// fall between characters. The selection runs between the anchor (where it started) and the
// caret; with nothing selected the two are the same.
class TextEditingState {
public:
    const std::string& text() const { return text_; }
    // Replaces the text, puts the caret at its end and selects nothing. Line breaks become spaces:
    // the field holds one line.
    void setText(std::string text);

    size_t caret() const { return caret_; }
    size_t selectionStart() const { return std::min(anchor_, caret_); }
    size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const { return text_.substr(selectionStart(), selectionEnd() - selectionStart()); }

    // Typing and pasting replace the selection; line breaks become spaces.
    void insert(const std::string& text);
    // Deletes the selection, or else the character before the caret.
    void deleteBackward();
    // Moves the caret; extending keeps the anchor where it is, so the selection grows or shrinks.
    // Without extending, a left or right move over a selection lands at its edge.
    void move(UITextMovement movement, bool extend);
    void selectAll();

private:
    size_t previousBoundary(size_t offset) const;
    size_t nextBoundary(size_t offset) const;

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};
