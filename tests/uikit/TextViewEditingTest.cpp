#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIPasteboard.h"
#include "platform/uikit/UITextView.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

// A text view being edited from a desktop keyboard and mouse.
class TextViewEditing : public TouchFixture, public ::testing::Test {
protected:
    TextViewEditing() {
        textView->setFont(UIFont::fontWithName("DejaVu Sans Mono", 20));
        textView->setTextContainerInset(UIEdgeInsetsMake(0, 0, 0, 0));
        window->addSubview(textView);
        textView->becomeFirstResponder();
    }
    ~TextViewEditing() override {
        textView->resignFirstResponder();
        UIPasteboard::generalPasteboard().setStorage(nullptr);
    }

    void press(UITextMovement movement, int times = 1, bool shift = false) {
        for (int time = 0; time < times; ++time) textView->moveInsertionPoint(movement, shift);
    }
    NSRange selection() const { return textView->selectedRange(); }

    std::shared_ptr<UITextView> textView = std::make_shared<UITextView>(CGRectMake(0, 0, 300, 200));
};

TEST_F(TextViewEditing, TypingGoesInAtTheInsertionPointAndReplacesASelection) {
    textView->setText("Hello world");
    EXPECT_EQ(selection(), NSMakeRange(11, 0));
    press(UITextMovement::lineStart);
    textView->insertText(">");
    EXPECT_EQ(textView->text(), ">Hello world");
    press(UITextMovement::right, 5);
    press(UITextMovement::right, 6, true);
    EXPECT_EQ(selection(), NSMakeRange(6, 6));
    textView->insertText("!");
    EXPECT_EQ(textView->text(), ">Hello!");
    EXPECT_EQ(selection(), NSMakeRange(7, 0));
    press(UITextMovement::left, 2, true);
    textView->deleteBackward();
    EXPECT_EQ(textView->text(), ">Hell");
}

// Arrows step over whole characters (a letter with its accent, an emoji) and count in UTF-16.
TEST_F(TextViewEditing, ArrowsStepOverWholeCharacters) {
    textView->setText("e\u0301\U0001F600x");
    press(UITextMovement::left);
    EXPECT_EQ(selection(), NSMakeRange(4, 0));
    press(UITextMovement::left);
    EXPECT_EQ(selection(), NSMakeRange(2, 0));
    press(UITextMovement::left);
    EXPECT_EQ(selection(), NSMakeRange(0, 0));
    press(UITextMovement::left);
    EXPECT_EQ(selection(), NSMakeRange(0, 0));
    press(UITextMovement::right, 2, true);
    EXPECT_EQ(selection(), NSMakeRange(0, 4));
    // Without Shift an arrow collapses the selection to its side.
    press(UITextMovement::left);
    EXPECT_EQ(selection(), NSMakeRange(0, 0));
}

TEST_F(TextViewEditing, HomeEndUpAndDownFollowTheLines) {
    textView->setText("first\nsecond\nthird");
    press(UITextMovement::up);
    EXPECT_EQ(selection().location, 11u);
    press(UITextMovement::lineStart);
    EXPECT_EQ(selection(), NSMakeRange(6, 0));
    press(UITextMovement::lineEnd, 1, true);
    EXPECT_EQ(selection(), NSMakeRange(6, 6));
    press(UITextMovement::up);
    EXPECT_EQ(selection().location, 5u);
    press(UITextMovement::up);
    EXPECT_EQ(selection(), NSMakeRange(0, 0));
    press(UITextMovement::down, 3);
    EXPECT_EQ(selection(), NSMakeRange(18, 0));
}

TEST_F(TextViewEditing, CutCopyAndPasteGoThroughThePasteboard) {
    textView->setText("one two");
    press(UITextMovement::left, 3, true);
    textView->copy();
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "two");
    textView->cut();
    EXPECT_EQ(textView->text(), "one ");
    press(UITextMovement::lineStart);
    textView->paste();
    EXPECT_EQ(textView->text(), "twoone ");
    textView->selectAll();
    textView->paste();
    EXPECT_EQ(textView->text(), "two");
}

// A click puts the insertion point under the pointer; a drag from there selects.
TEST_F(TextViewEditing, ClickPlacesTheInsertionPointAndDragSelects) {
    textView->setText("abcdefgh");
    // Lines start five points in, after the text container's padding.
    const TextLayout layout("abcdefgh", textView->font(), nullptr);
    const CGFloat advance = layout.caretRectAtIndex(1, 290).origin.x - layout.caretRectAtIndex(0, 290).origin.x;
    const CGPoint third = CGPointMake(5 + layout.caretRectAtIndex(3, 290).origin.x + advance * 0.2, 12);
    tap(third);
    EXPECT_EQ(selection(), NSMakeRange(3, 0));
    drag(third, CGPointMake(third.x + advance * 3, 12));
    EXPECT_EQ(selection(), NSMakeRange(3, 3));
}

}  // namespace
