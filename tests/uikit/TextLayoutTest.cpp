#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"

namespace {

const std::string kSentence = "The quick brown fox jumps over the lazy dog near the river bank";

UIFontPtr dejaVu(CGFloat size) { return UIFont::fontWithName("DejaVuSans", size); }

// The bounding box, in pixels, of the pixels that the text inked.
struct Ink {
    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    int maxAlpha = 0;
    int redOfDarkest = 0;
    bool empty() const { return maxX < 0; }
    double midX() const { return (minX + maxX + 1) / 2.0; }
};

Ink inkOf(const CGContextRef& context) {
    const auto image = CGBitmapContextCreateImage(context);
    Ink ink;
    for (size_t y = 0; y < image->height(); ++y) {
        for (size_t x = 0; x < image->width(); ++x) {
            const uint8_t* pixel = image->pixel(x, y);
            if (pixel[3] > ink.maxAlpha) {
                ink.maxAlpha = pixel[3];
                ink.redOfDarkest = pixel[2];
            }
            if (pixel[3] < 32) continue;
            ink.minX = std::min(ink.minX, int(x));
            ink.maxX = std::max(ink.maxX, int(x));
            ink.minY = std::min(ink.minY, int(y));
            ink.maxY = std::max(ink.maxY, int(y));
        }
    }
    return ink;
}

Ink drawn(const TextLayout& layout, CGRect rect, CGSize canvas, CGFloat scale = 1) {
    auto context = CGBitmapContextCreate(size_t(canvas.width * scale), size_t(canvas.height * scale), false, scale);
    layout.drawInRect(context, rect);
    return inkOf(context);
}

// A canvas whose mask clip lets through the given fraction of its width, from the left. Any mask
// clip, even one that lets everything through, sends text down the route that fills outlines.
CGContextRef canvasClippedToMask(CGSize canvas, CGFloat scale, double passingFraction) {
    const size_t width = size_t(canvas.width * scale), height = size_t(canvas.height * scale);
    auto context = CGBitmapContextCreate(width, height, false, scale);
    auto mask = CGImage::create(width, height);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            std::fill_n(mask->mutableData() + y * mask->bytesPerRow() + x * 4, 4, x < width * passingFraction ? 255 : 0);
        }
    }
    CGContextClipToMask(context, CGRectMake(0, 0, canvas.width, canvas.height), mask);
    return context;
}

NSAttributedString withKern(const std::string& text, CGFloat kern) {
    NSMutableAttributedString string(text);
    string.addAttribute(NSKernAttributeName, kern, NSMakeRange(0, string.length()));
    return string;
}

NSAttributedString withLineSpacing(const std::string& text, CGFloat spacing) {
    NSMutableAttributedString string(text);
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(spacing);
    string.addAttribute(NSParagraphStyleAttributeName, style, NSMakeRange(0, string.length()));
    return string;
}

TEST(NSAttributedString, AttributesCoverTheirRangeInUTF16Units) {
    // The emoji takes two UTF-16 units, as the platform counts it.
    NSMutableAttributedString text("a\U0001F600bc");
    ASSERT_EQ(text.length(), 5u);
    text.addAttribute(NSKernAttributeName, 2.0, NSMakeRange(0, 5));
    text.addAttribute(NSKernAttributeName, 7.0, NSMakeRange(3, 1));
    text.removeAttribute(NSKernAttributeName, NSMakeRange(4, 1));
    EXPECT_EQ(std::get<CGFloat>(*text.attribute(NSKernAttributeName, 1)), 2);
    EXPECT_EQ(std::get<CGFloat>(*text.attribute(NSKernAttributeName, 3)), 7);
    EXPECT_FALSE(text.attribute(NSKernAttributeName, 4));
    EXPECT_EQ(text.runs().size(), 3u);
    EXPECT_DEATH(text.addAttribute(NSKernAttributeName, 1.0, NSMakeRange(4, 2)), "out of bounds");
}

TEST(TextLayout, SeventeenPointTextIsAboutSeventeenPointsTall) {
    const CGSize size = TextLayout("Hxg", dejaVu(17), nullptr).sizeThatFits(0);
    EXPECT_NEAR(size.height, 17 * 1.164, 1.5);
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_EQ(TextLayout("", dejaVu(17), nullptr).sizeThatFits(0), CGSizeZero);
}

TEST(TextLayout, KernAddsSpaceBetweenTheCharacters) {
    const std::string text = "Clarity";
    const CGFloat plain = TextLayout(text, dejaVu(30), nullptr).sizeThatFits(0).width;
    const CGFloat kerned = TextLayout(withKern(text, 4), dejaVu(30), nullptr).sizeThatFits(0).width;
    EXPECT_GE(kerned - plain, 4 * (text.size() - 1) - 1.0);
    EXPECT_LE(kerned - plain, 4 * text.size() + 1.0);
}

TEST(TextLayout, LineSpacingMovesTheSecondLineDown) {
    const std::string text = "Happy\nDelight";
    const CGFloat tight = TextLayout(withLineSpacing(text, 0), dejaVu(30), nullptr).sizeThatFits(0).height;
    const CGFloat spaced = TextLayout(withLineSpacing(text, 6), dejaVu(30), nullptr).sizeThatFits(0).height;
    EXPECT_NEAR(spaced - tight, 6, 1);
}

TEST(TextLayout, WordWrapMeasuresTheHeightItDraws) {
    const auto font = dejaVu(17);
    TextLayout layout(kSentence, font, nullptr);
    const CGSize size = layout.sizeThatFits(120);
    EXPECT_LE(size.width, 120);
    EXPECT_GE(size.height, 3 * font->lineHeight());

    for (CGFloat scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        const Ink ink = drawn(layout, CGRectMake(0, 0, 120, size.height), CGSizeMake(200, 300), scale);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.minY, 0);
        // The last line's ink ends above its descent, and there is no line beyond it.
        EXPECT_LE(ink.maxY + 1, size.height * scale);
        EXPECT_GT(ink.maxY + 1, (size.height + font->descender() - 2) * scale);
        EXPECT_LE(ink.maxX + 1, 120 * scale);
    }
}

TEST(TextLayout, NumberOfLinesLimitsWhatIsMeasuredAndDrawn) {
    const auto font = dejaVu(17);
    TextLayout layout(kSentence, font, nullptr);
    layout.setNumberOfLines(2);
    const CGSize size = layout.sizeThatFits(120);
    EXPECT_NEAR(size.height, 2 * (font->ascender() - font->descender()), 1.5);
    const Ink ink = drawn(layout, CGRectMake(0, 0, 120, 300), CGSizeMake(200, 300));
    EXPECT_LE(ink.maxY + 1, size.height);
}

TEST(TextLayout, TruncatingTailKeepsOneLineWithinTheWidth) {
    TextLayout layout(kSentence, dejaVu(17), nullptr);
    layout.setNumberOfLines(1);
    layout.setLineBreakMode(NSLineBreakByTruncatingTail);
    const CGSize size = layout.sizeThatFits(150);
    EXPECT_LE(size.width, 150);
    EXPECT_NEAR(size.height, TextLayout("x", dejaVu(17), nullptr).sizeThatFits(0).height, 0.5);
}

TEST(TextLayout, AlignmentPlacesTheInkWithinTheRectangle) {
    const CGRect rect = CGRectMake(20, 10, 200, 40);
    const Ink left = drawn(TextLayout("Hi", dejaVu(20), nullptr, NSTextAlignmentLeft), rect, CGSizeMake(240, 60));
    const Ink centre = drawn(TextLayout("Hi", dejaVu(20), nullptr, NSTextAlignmentCenter), rect, CGSizeMake(240, 60));
    const Ink right = drawn(TextLayout("Hi", dejaVu(20), nullptr, NSTextAlignmentRight), rect, CGSizeMake(240, 60));
    EXPECT_NEAR(left.minX, 20, 4);
    EXPECT_NEAR(centre.midX(), 120, 3);
    EXPECT_NEAR(right.maxX + 1, 220, 4);
    EXPECT_GE(left.minY, 10);
}

TEST(TextLayout, ParagraphStyleAlignmentOverridesTheDefault) {
    NSMutableAttributedString text("Hi");
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setAlignment(NSTextAlignmentRight);
    text.addAttribute(NSParagraphStyleAttributeName, style, NSMakeRange(0, text.length()));
    const Ink ink = drawn(TextLayout(text, dejaVu(20), nullptr, NSTextAlignmentLeft), CGRectMake(0, 0, 200, 40),
                          CGSizeMake(200, 40));
    EXPECT_NEAR(ink.maxX + 1, 200, 4);
}

TEST(TextLayout, DrawsInItsColourWithTheContextsAlpha) {
    auto context = CGBitmapContextCreate(100, 40, false, 1);
    CGContextSetAlpha(context, 0.5);
    TextLayout("Hi", dejaVu(30), UIColor::redColor()).drawInRect(context, CGRectMake(0, 0, 100, 40));
    const Ink ink = inkOf(context);
    EXPECT_NEAR(ink.maxAlpha, 128, 2);
    EXPECT_NEAR(ink.redOfDarkest, 128, 2);
}

TEST(TextLayout, AttributeColourAppliesToItsRangeOnly) {
    NSMutableAttributedString text("HH");
    text.addAttribute(NSForegroundColorAttributeName, UIColor::blueColor(), NSMakeRange(1, 1));
    auto context = CGBitmapContextCreate(100, 40, false, 1);
    TextLayout(text, dejaVu(30), UIColor::redColor()).drawInRect(context, CGRectMake(0, 0, 100, 40));
    const auto image = CGBitmapContextCreateImage(context);
    int redPixels = 0, bluePixels = 0;
    for (size_t y = 0; y < image->height(); ++y) {
        for (size_t x = 0; x < image->width(); ++x) {
            const uint8_t* pixel = image->pixel(x, y);
            if (pixel[3] < 250) continue;
            (pixel[2] == 255 ? redPixels : bluePixels) += pixel[0] == 255 || pixel[2] == 255;
        }
    }
    EXPECT_GT(redPixels, 50);
    EXPECT_NEAR(bluePixels, redPixels, redPixels / 4);
}

// How far a channel of each pixel of one image lies outside the range that channel takes in the
// pixel's neighbourhood in the other, at worst. Text drawn half a pixel apart stays within it.
int worstExcessOverNeighbours(const CGImage& image, const CGImage& reference, int channel) {
    int worst = 0;
    const int width = int(image.width()), height = int(image.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int lowest = 255, highest = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    lowest = std::min<int>(lowest, reference.pixel(nx, ny)[channel]);
                    highest = std::max<int>(highest, reference.pixel(nx, ny)[channel]);
                }
            }
            const int value = image.pixel(x, y)[channel];
            worst = std::max({worst, lowest - value, value - highest});
        }
    }
    return worst;
}

TEST(TextLayout, GlyphCacheAndFilledOutlinesDrawTheSameInk) {
    NSMutableAttributedString text(kSentence);
    text.addAttribute(NSForegroundColorAttributeName, UIColor::blueColor(), NSMakeRange(4, 11));
    text.addAttribute(NSKernAttributeName, 1.5, NSMakeRange(20, 10));
    const TextLayout layout(text, dejaVu(15), UIColor::redColor());
    const CGSize canvas = CGSizeMake(200, 80);
    // The glyph cache places each glyph on a whole device pixel, up to half a pixel from where its
    // outline lies, which shades a glyph's edges differently, most of all at scale 1.
    struct Case {
        CGFloat scale;
        int tolerance;
    };
    for (const Case& c : {Case{1, 96}, Case{3, 48}}) {
        const CGFloat scale = c.scale;
        for (CGFloat alpha : {1.0, 0.4}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " alpha " << alpha);
            auto cached = CGBitmapContextCreate(size_t(canvas.width * scale), size_t(canvas.height * scale), false, scale);
            auto outlined = canvasClippedToMask(canvas, scale, 1);
            for (const auto& context : {cached, outlined}) {
                CGContextSetAlpha(context, alpha);
                layout.drawInRect(context, CGRectMake(10, 5, 180, 70));
            }
            const auto a = CGBitmapContextCreateImage(cached), b = CGBitmapContextCreateImage(outlined);
            for (int channel : {0, 2, 3}) {
                SCOPED_TRACE(channel);
                double sums[2] = {};
                for (size_t y = 0; y < a->height(); ++y) {
                    for (size_t x = 0; x < a->width(); ++x) {
                        sums[0] += a->pixel(x, y)[channel];
                        sums[1] += b->pixel(x, y)[channel];
                    }
                }
                ASSERT_GT(sums[1], 1000);
                EXPECT_NEAR(sums[0] / sums[1], 1, 0.02);
                EXPECT_LE(worstExcessOverNeighbours(*a, *b, channel), c.tolerance * alpha);
                EXPECT_LE(worstExcessOverNeighbours(*b, *a, channel), c.tolerance * alpha);
            }
        }
    }
}

TEST(TextLayout, AMaskClipStillClipsTheText) {
    // The line runs past the canvas; the mask lets through its left 200 pixels.
    auto context = canvasClippedToMask(CGSizeMake(200, 40), 2, 0.5);
    TextLayout(kSentence, dejaVu(20), nullptr).drawInRect(context, CGRectMake(0, 0, 200, 40));
    const Ink ink = inkOf(context);
    EXPECT_LT(ink.minX, 10);
    EXPECT_LT(ink.maxX, 200);
    EXPECT_GT(ink.maxX, 180);
}

TEST(TextLayout, ShrinksALongLineToFitTheWidth) {
    TextLayout layout(kSentence, dejaVu(30), nullptr);
    const CGFloat scale = layout.fontScaleToFitWidth(300, 0.1);
    ASSERT_LT(scale, 1);
    layout.setFontScale(scale);
    const CGFloat fitted = layout.sizeThatFits(0).width;
    EXPECT_LE(fitted, 300);
    EXPECT_GT(fitted, 290);

    EXPECT_EQ(TextLayout(kSentence, dejaVu(30), nullptr).fontScaleToFitWidth(300, 0.8), 0.8);
    EXPECT_EQ(TextLayout("Hi", dejaVu(30), nullptr).fontScaleToFitWidth(300, 0.5), 1);
}

}  // namespace
