#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/UITextView.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

class TextViewTap : public TouchFixture, public ::testing::Test {
protected:
    TextViewTap() { window->addSubview(textView); }
    ~TextViewTap() override { textView->resignFirstResponder(); }

    std::shared_ptr<UITextView> textView = std::make_shared<UITextView>(CGRectMake(50, 50, 200, 100));
};

TEST_F(TextViewTap, ATapOnAnEditableTextViewMakesItFirstResponder) {
    tap(CGPointMake(100, 100));
    EXPECT_TRUE(textView->isFirstResponder());
    textView->insertText("typed");
    EXPECT_EQ(textView->text(), "typed");
}

TEST_F(TextViewTap, ATapOnATextViewThatIsNotEditableDoesNothing) {
    textView->setEditable(false);
    tap(CGPointMake(100, 100));
    EXPECT_FALSE(textView->isFirstResponder());
}

}  // namespace
