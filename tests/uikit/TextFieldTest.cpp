#include <gtest/gtest.h>

#include "platform/uikit/TextEditingState.h"
#include "platform/uikit/UIPasteboard.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIWindow.h"

namespace {

TEST(TextEditingState, TheCaretMovesOverWholeCharactersAndTypingReplacesTheSelection) {
    TextEditingState state;
    state.setText("caf\xC3\xA9 au\nlait");
    EXPECT_EQ(state.text(), "caf\xC3\xA9 au lait") << "one line only";
    state.move(UITextMovement::lineStart, false);
    for (int step = 0; step < 4; ++step) state.move(UITextMovement::right, false);
    EXPECT_EQ(state.caret(), 5u) << "past the two bytes of the accented letter";
    state.move(UITextMovement::left, true);
    EXPECT_EQ(state.selectedText(), "\xC3\xA9");
    state.insert("e");
    EXPECT_EQ(state.text(), "cafe au lait");
    EXPECT_FALSE(state.hasSelection());

    state.move(UITextMovement::lineEnd, true);
    EXPECT_EQ(state.selectedText(), " au lait");
    state.move(UITextMovement::left, false);
    EXPECT_EQ(state.caret(), 4u) << "a plain move over a selection lands at its edge";
    state.deleteBackward();
    EXPECT_EQ(state.text(), "caf au lait");
    state.selectAll();
    state.deleteBackward();
    EXPECT_EQ(state.text(), "");
    state.deleteBackward();
    EXPECT_EQ(state.caret(), 0u);
}

TEST(UITextField, TypesOnlyWhileFirstResponderAndCutsCopiesAndPastesThroughTheClipboard) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 300, 44));
    window->addSubview(field);
    field->insertText("ignored");
    EXPECT_EQ(field->text(), "");

    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("hello world");
    field->moveInsertionPoint(UITextMovement::left, false);
    for (int step = 0; step < 4; ++step) field->moveInsertionPoint(UITextMovement::left, true);
    field->cut();
    EXPECT_EQ(field->text(), "hello d");
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "worl");
    field->moveInsertionPoint(UITextMovement::lineStart, false);
    field->paste();
    EXPECT_EQ(field->text(), "worlhello d");
    field->selectAll();
    field->copy();
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "worlhello d");
    field->resignFirstResponder();
}

}  // namespace
