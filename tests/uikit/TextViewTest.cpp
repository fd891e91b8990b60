#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIViewRenderer.h"

namespace {

struct Change {
    NSRange range;
    std::string text;
    friend bool operator==(const Change&, const Change&) = default;
};

class RecordingDelegate : public UITextViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<Change> changes;
    bool allowBegin = true;
    bool allowEnd = true;
    std::string refusedText = "x";

    bool textViewShouldBeginEditing(const std::shared_ptr<UITextView>&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textViewDidBeginEditing(const std::shared_ptr<UITextView>&) override { calls.push_back("didBegin"); }
    bool textViewShouldEndEditing(const std::shared_ptr<UITextView>&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textViewDidEndEditing(const std::shared_ptr<UITextView>&) override { calls.push_back("didEnd"); }
    bool shouldChangeTextInRange(const std::shared_ptr<UITextView>&, NSRange range, const std::string& text) override {
        changes.push_back({range, text});
        return text != refusedText;
    }
    void textViewDidChange(const std::shared_ptr<UITextView>& textView) override {
        calls.push_back("didChange:" + textView->text());
    }
};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override { textView->setDelegate(delegate); }
    void TearDown() override { textView->resignFirstResponder(); }

    std::shared_ptr<UITextView> textView = std::make_shared<UITextView>(CGRectMake(0, 0, 200, 100));
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(TextViewTest, TypingChangesTheTextOnlyWhileFirstResponder) {
    textView->insertText("early");
    textView->deleteBackward();
    EXPECT_EQ(textView->text(), "");
    EXPECT_TRUE(delegate->changes.empty());

    ASSERT_TRUE(textView->becomeFirstResponder());
    EXPECT_EQ(UIResponder::currentFirstResponder(), textView);
    textView->insertText("ab");
    textView->insertText("c");
    textView->deleteBackward();
    EXPECT_EQ(textView->text(), "ab");
    EXPECT_TRUE(textView->hasText());

    ASSERT_TRUE(textView->resignFirstResponder());
    textView->insertText("late");
    EXPECT_EQ(textView->text(), "ab");

    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "didChange:ab", "didChange:abc",
                                                         "didChange:ab", "shouldEnd", "didEnd"}));
    EXPECT_EQ(delegate->changes,
              (std::vector<Change>{{{0, 0}, "ab"}, {{2, 0}, "c"}, {{2, 1}, ""}}));
}

TEST_F(TextViewTest, TheDelegateCanRefuseAChangeOrTheEditing) {
    ASSERT_TRUE(textView->becomeFirstResponder());
    textView->insertText("x");
    EXPECT_EQ(textView->text(), "");
    EXPECT_EQ(delegate->changes.size(), 1u);

    delegate->allowEnd = false;
    EXPECT_FALSE(textView->resignFirstResponder());
    EXPECT_TRUE(textView->isFirstResponder());
    delegate->allowEnd = true;
    ASSERT_TRUE(textView->resignFirstResponder());

    delegate->allowBegin = false;
    EXPECT_FALSE(textView->becomeFirstResponder());
    EXPECT_FALSE(textView->isFirstResponder());
    textView->setEditable(false);
    delegate->allowBegin = true;
    EXPECT_FALSE(textView->becomeFirstResponder());
}

TEST_F(TextViewTest, BackspaceRemovesOneWholeCharacterCountedInUTF16) {
    struct Case {
        std::string text, left;
        NSRange removed;
    };
    for (const Case& c : {Case{"ab", "a", {1, 1}}, Case{"a\U0001F600", "a", {1, 2}},
                          Case{"caf" "e\xCC\x81", "caf", {3, 2}}, Case{"a\n", "a", {1, 1}}}) {
        SCOPED_TRACE(c.text);
        textView->setText(c.text);
        ASSERT_TRUE(textView->becomeFirstResponder());
        delegate->changes.clear();
        textView->deleteBackward();
        EXPECT_EQ(textView->text(), c.left);
        ASSERT_EQ(delegate->changes.size(), 1u);
        EXPECT_EQ(delegate->changes[0].range, c.removed);
    }
}

TEST_F(TextViewTest, SettingTheTextTellsNobody) {
    textView->setText("set in code");
    EXPECT_EQ(textView->text(), "set in code");
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(delegate->changes.empty());
}

// The pixels of a text view drawn on a clear canvas.
CGImageRef render(UITextView& view) {
    auto context = CGBitmapContextCreate(size_t(view.bounds().size.width), size_t(view.bounds().size.height), false);
    UIViewRenderer::renderInOwnBounds(context, view);
    return CGBitmapContextCreateImage(context);
}

struct InkBox {
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
};

// Where pixels close to the colour (b, g, r) are.
InkBox inkOfColour(const CGImageRef& image, int b, int g, int r) {
    InkBox box;
    for (size_t y = 0; y < image->height(); ++y) {
        for (size_t x = 0; x < image->width(); ++x) {
            const uint8_t* p = image->pixel(x, y);
            if (p[3] < 250 || std::abs(p[0] - b) > 8 || std::abs(p[1] - g) > 8 || std::abs(p[2] - r) > 8) continue;
            box.minX = std::min(box.minX, int(x));
            box.maxX = std::max(box.maxX, int(x));
            box.minY = std::min(box.minY, int(y));
            box.maxY = std::max(box.maxY, int(y));
        }
    }
    return box;
}

TEST_F(TextViewTest, DrawsTheTextInsideItsInsetsAlignedAndColouredWithATintedCaret) {
    auto view = std::make_shared<UITextView>(CGRectMake(0, 0, 300, 200));
    view->setFont(UIFont::fontWithName("DejaVuSans", 20));
    view->setText("Clarity");
    view->setTextColor(UIColor::redColor());
    view->setTextAlignment(NSTextAlignmentCenter);
    view->setTextContainerInset(UIEdgeInsetsMake(120, 10, 10, 30));
    view->setTintColor(UIColor::greenColor());

    const InkBox text = inkOfColour(render(*view), 0, 0, 255);
    ASSERT_GE(text.maxX, 0);
    EXPECT_GE(text.minY, 120);
    EXPECT_LE(text.maxY, 150);
    // Centred between the left inset and the right one.
    EXPECT_NEAR((text.minX + text.maxX + 1) / 2.0, (10 + 270) / 2.0, 2);
    EXPECT_LT(inkOfColour(render(*view), 0, 255, 0).maxX, 0);

    ASSERT_TRUE(view->becomeFirstResponder());
    const InkBox caret = inkOfColour(render(*view), 0, 255, 0);
    ASSERT_GE(caret.maxX, 0);
    EXPECT_NEAR(caret.minX, text.maxX + 1, 3);
    EXPECT_GE(caret.minY, 118);

    view->setTintAdjustmentMode(UIViewTintAdjustmentModeDimmed);
    EXPECT_LT(inkOfColour(render(*view), 0, 255, 0).maxX, 0);
    view->resignFirstResponder();

    // The text laid out for the draws before is not reused once its colour or alignment changed.
    view->setTextColor(UIColor::blueColor());
    view->setTextAlignment(NSTextAlignmentLeft);
    const InkBox restyled = inkOfColour(render(*view), 255, 0, 0);
    ASSERT_GE(restyled.maxX, 0);
    EXPECT_NEAR(restyled.minX, 10 + 5, 3);
    EXPECT_LT(inkOfColour(render(*view), 0, 0, 255).maxX, 0);
}

TEST_F(TextViewTest, ScrollsToKeepTheLineBeingTypedInSight) {
    ASSERT_TRUE(textView->becomeFirstResponder());
    for (int line = 0; line < 12; ++line) textView->insertText("line\n");
    EXPECT_GT(textView->contentSize().height, 150);
    EXPECT_GT(textView->contentOffset().y, 0);
    EXPECT_NEAR(textView->contentOffset().y + textView->bounds().size.height, textView->contentSize().height, 1);
}

}  // namespace
