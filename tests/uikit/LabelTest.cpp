#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewRenderer.h"

namespace {

const std::string kSentence = "The quick brown fox jumps over the lazy dog near the river bank";
// Every word reaches up and none down, so each line inks one unbroken band of rows.
const std::string kTallWords = "Hello World Table Black Thick Field Shelf Bold Kit Bed Told Held Tall";
constexpr CGFloat kScale = 2;

UIFontPtr dejaVu(CGFloat size) { return UIFont::fontWithName("DejaVuSans", size); }

// The rows and columns, in points, that the label inked, and the runs of inked rows (its lines).
struct Ink {
    CGFloat minX = 1e9, maxX = -1, minY = 1e9, maxY = -1;
    std::vector<CGFloat> lineTops;
    bool empty() const { return maxX < 0; }
    CGFloat width() const { return maxX - minX; }
    CGFloat height() const { return maxY - minY; }
};

Ink render(UILabel& label, CGSize canvas) {
    auto context = CGBitmapContextCreate(size_t(canvas.width * kScale), size_t(canvas.height * kScale), false, kScale);
    UIViewRenderer::renderTree(context, label);
    const auto image = CGBitmapContextCreateImage(context);
    Ink ink;
    bool previousRowInked = false;
    for (size_t y = 0; y < image->height(); ++y) {
        bool rowInked = false;
        for (size_t x = 0; x < image->width(); ++x) {
            if (image->pixel(x, y)[3] < 64) continue;
            rowInked = true;
            ink.minX = std::min(ink.minX, x / kScale);
            ink.maxX = std::max(ink.maxX, (x + 1) / kScale);
        }
        if (rowInked) {
            ink.minY = std::min(ink.minY, y / kScale);
            ink.maxY = (y + 1) / kScale;
            if (!previousRowInked) ink.lineTops.push_back(y / kScale);
        }
        previousRowInked = rowInked;
    }
    return ink;
}

CGImageRef picture(UILabel& label, CGSize canvas) {
    auto context = CGBitmapContextCreate(size_t(canvas.width * kScale), size_t(canvas.height * kScale), false, kScale);
    UIViewRenderer::renderTree(context, label);
    return CGBitmapContextCreateImage(context);
}

bool samePixels(const CGImage& a, const CGImage& b) {
    for (size_t y = 0; y < a.height(); ++y) {
        if (!std::equal(a.pixel(0, y), a.pixel(0, y) + a.width() * 4, b.pixel(0, y))) return false;
    }
    return true;
}

std::shared_ptr<UILabel> makeLabel(CGRect frame, const std::string& text, long lines = 1) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(dejaVu(20));
    label->setText(text);
    label->setNumberOfLines(lines);
    return label;
}

NSAttributedStringPtr withKern(const std::string& text, CGFloat kern) {
    auto string = std::make_shared<NSMutableAttributedString>(text);
    string->addAttribute(NSKernAttributeName, kern, NSMakeRange(0, string->length()));
    return string;
}

NSAttributedStringPtr withLineSpacing(const std::string& text, CGFloat spacing) {
    auto string = std::make_shared<NSMutableAttributedString>(text);
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(spacing);
    string->addAttribute(NSParagraphStyleAttributeName, NSParagraphStylePtr(style), NSMakeRange(0, string->length()));
    return string;
}

TEST(Label, KernMakesTheTextWider) {
    auto plain = makeLabel(CGRectMake(0, 0, 300, 40), "Clarity");
    auto kerned = makeLabel(CGRectMake(0, 0, 300, 40), "");
    kerned->setAttributedText(withKern("Clarity", 4));
    EXPECT_GT(kerned->sizeThatFits(CGSizeZero).width, plain->sizeThatFits(CGSizeZero).width + 20);
    EXPECT_GT(render(*kerned, {300, 40}).width(), render(*plain, {300, 40}).width() + 20);
}

TEST(Label, LineSpacingMovesTheSecondLineDownBySixPoints) {
    const auto distance = [](CGFloat spacing) {
        auto label = makeLabel(CGRectMake(0, 0, 300, 200), "", 0);
        label->setAttributedText(withLineSpacing("Happy\nDelight", spacing));
        const Ink ink = render(*label, {300, 200});
        EXPECT_EQ(ink.lineTops.size(), 2u);
        return ink.lineTops.size() == 2 ? ink.lineTops[1] - ink.lineTops[0] : 0;
    };
    EXPECT_NEAR(distance(6) - distance(0), 6, 0.5);
}

TEST(Label, SizeToFitWithWordWrapMatchesTheRenderedHeight) {
    auto label = makeLabel(CGRectMake(0, 0, 150, 1e6), kSentence, 0);
    label->setLineBreakMode(NSLineBreakByWordWrapping);
    label->sizeToFit();
    const CGRect fitted = label->frame();
    EXPECT_LE(fitted.size.width, 150);
    EXPECT_GE(fitted.size.height, 4 * label->font()->lineHeight());

    const Ink ink = render(*label, {200, fitted.size.height + 100});
    EXPECT_GE(ink.minY, 0);
    EXPECT_LE(ink.maxY, fitted.size.height);
    EXPECT_GT(ink.maxY, fitted.size.height - label->font()->lineHeight() / 2);
    // A taller label shows the same lines, so the fitted one lost none.
    label->setFrame(CGRectMake(0, 0, 150, fitted.size.height + 100));
    EXPECT_NEAR(render(*label, {200, fitted.size.height + 100}).height(), ink.height(), 0.5);
}

TEST(Label, NumberOfLinesLimitsTheLinesShown) {
    struct Case {
        long lines;
        NSLineBreakMode mode;
        size_t expectedLines;
    };
    for (const Case& c : {Case{1, NSLineBreakByTruncatingTail, 1}, Case{2, NSLineBreakByTruncatingTail, 2},
                          Case{2, NSLineBreakByWordWrapping, 2}, Case{0, NSLineBreakByWordWrapping, 6}}) {
        SCOPED_TRACE(c.lines);
        auto label = makeLabel(CGRectMake(0, 0, 120, 400), kTallWords, c.lines);
        label->setLineBreakMode(c.mode);
        const CGSize size = label->sizeThatFits(CGSizeMake(120, 400));
        const CGFloat lineHeight = label->font()->lineHeight();
        EXPECT_NEAR(size.height, c.expectedLines * lineHeight, lineHeight / 2);
        label->setFrame(CGRectMake(0, 0, 120, size.height));
        const Ink ink = render(*label, {300, 400});
        EXPECT_EQ(ink.lineTops.size(), c.expectedLines);
        EXPECT_LE(ink.maxX, 120);
    }
}

TEST(Label, OneLineIsCutShortWithinItsWidth) {
    auto label = makeLabel(CGRectMake(0, 0, 100, 30), kSentence);
    EXPECT_GT(label->sizeThatFits(CGSizeMake(100, 30)).width, 300);
    const Ink ink = render(*label, {400, 30});
    EXPECT_EQ(ink.lineTops.size(), 1u);
    EXPECT_LE(ink.maxX, 100);
    EXPECT_GT(ink.maxX, 80);
}

TEST(Label, AdjustsFontSizeToFitWidthShrinksDownToTheMinimumScale) {
    const CGFloat fullHeight = render(*makeLabel(CGRectMake(0, 0, 600, 40), kTallWords), {600, 40}).height();
    struct Case {
        bool adjusts;
        CGFloat minimumScale;
        CGFloat lowestRatio, highestRatio;
    };
    for (const Case& c : {Case{false, 0, 0.99, 1.01}, Case{true, 0, 0.3, 0.6}, Case{true, 0.9, 0.86, 0.94}}) {
        SCOPED_TRACE(c.minimumScale);
        auto label = makeLabel(CGRectMake(0, 0, 300, 40), kTallWords);
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumScaleFactor(c.minimumScale);
        const Ink ink = render(*label, {800, 40});
        EXPECT_LE(ink.maxX, 300);
        EXPECT_GE(ink.height() / fullHeight, c.lowestRatio);
        EXPECT_LE(ink.height() / fullHeight, c.highestRatio);
    }
}

TEST(Label, AdjustsFontSizeShrinksSeveralLinesIntoTheHeight) {
    auto label = makeLabel(CGRectMake(0, 0, 150, 60), kSentence, 0);
    label->setAdjustsFontSizeToFitWidth(true);
    const Ink ink = render(*label, {200, 100});
    EXPECT_GE(ink.lineTops.size(), 4u);
    EXPECT_LE(ink.maxY, 60);
}

TEST(Label, ChangesAfterADrawShowInTheNextDraw) {
    struct Change {
        const char* name;
        std::function<void(UILabel&)> apply;
    };
    const std::vector<Change> changes = {
        {"text", [](UILabel& label) { label.setText("Held Tall Kit"); }},
        {"attributed text", [](UILabel& label) { label.setAttributedText(withKern(kTallWords, 3)); }},
        {"font", [](UILabel& label) { label.setFont(dejaVu(14)); }},
        {"colour", [](UILabel& label) { label.setTextColor(UIColor::redColor()); }},
        {"alignment", [](UILabel& label) { label.setTextAlignment(NSTextAlignmentRight); }},
        {"lines", [](UILabel& label) { label.setNumberOfLines(0); }},
        {"line break", [](UILabel& label) { label.setLineBreakMode(NSLineBreakByCharWrapping); }},
        {"width", [](UILabel& label) { label.setFrame(CGRectMake(0, 0, 110, 100)); }},
        {"shrinking", [](UILabel& label) { label.setAdjustsFontSizeToFitWidth(true); }},
    };
    const CGSize canvas = CGSizeMake(200, 100);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto drawn = makeLabel(CGRectMake(0, 0, 170, 100), kTallWords, 2);
        const auto before = picture(*drawn, canvas);
        const CGSize sizeBefore = drawn->sizeThatFits(CGSizeMake(170, 100));
        change.apply(*drawn);
        auto fresh = makeLabel(CGRectMake(0, 0, 170, 100), kTallWords, 2);
        change.apply(*fresh);
        const auto after = picture(*drawn, canvas);
        EXPECT_FALSE(samePixels(*after, *before));
        EXPECT_TRUE(samePixels(*after, *picture(*fresh, canvas)));
        EXPECT_EQ(drawn->sizeThatFits(CGSizeMake(170, 100)), fresh->sizeThatFits(CGSizeMake(170, 100)));
        EXPECT_EQ(drawn->intrinsicContentSize(), fresh->intrinsicContentSize());
        if (change.name == std::string("text") || change.name == std::string("font")) {
            EXPECT_NE(drawn->sizeThatFits(CGSizeMake(170, 100)), sizeBefore);
        }
    }
}

TEST(Label, KeepsItsOwnCopyOfTheAttributedText) {
    auto text = std::make_shared<NSMutableAttributedString>("Hello");
    auto label = makeLabel(CGRectMake(0, 0, 300, 40), "");
    label->setAttributedText(text);
    const CGSize size = label->sizeThatFits(CGSizeZero);
    text->addAttribute(NSKernAttributeName, CGFloat(10), NSMakeRange(0, text->length()));
    EXPECT_FALSE(label->attributedText()->attribute(NSKernAttributeName, 0));
    EXPECT_EQ(label->sizeThatFits(CGSizeZero), size);
}

TEST(Label, StyleSettersApplyToTheWholeAttributedText) {
    auto label = makeLabel(CGRectMake(0, 0, 300, 40), "");
    label->setAttributedText(withLineSpacing("abc", 6));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(dejaVu(30));
    const auto text = label->attributedText();
    const auto style = std::get<NSParagraphStylePtr>(*text->attribute(NSParagraphStyleAttributeName, 2));
    EXPECT_EQ(style->alignment(), NSTextAlignmentCenter);
    EXPECT_EQ(style->lineSpacing(), 6);
    EXPECT_EQ(std::get<UIFontPtr>(*text->attribute(NSFontAttributeName, 1))->pointSize(), 30);

    label->setText("plain");
    EXPECT_EQ(label->text(), "plain");
    EXPECT_FALSE(label->attributedText()->attribute(NSParagraphStyleAttributeName, 0));
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
    label->setText(std::nullopt);
    EXPECT_FALSE(label->text());
    EXPECT_EQ(label->sizeThatFits(CGSizeMake(100, 100)), CGSizeZero);
}

}  // namespace
