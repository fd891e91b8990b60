#pragma once

#include <optional>
#include <string>

#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIView.h"

// A view that shows read-only text, plain or attributed, centred vertically in its bounds.
//
// As on the platform, a new label takes no touches, shows one line in the system font at 17
// points in black, and cuts text that does not fit short at its tail. Setting the font, the colour
// or the alignment of a label that shows attributed text applies them to the whole text, and
// setting plain text drops the attributed text.
//
// A label shapes its text once and keeps the shapes until its text, style or size changes, so
// drawing it again costs only the glyphs. Like the platform, it copies the attributed text it is
// given.
class UILabel : public UIView {
public:
    UILabel();
    explicit UILabel(CGRect frame);

    // No text (nullopt) differs from empty text, as nil does on the platform.
    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    // The text with its attributes; plain text answers with the label's font and colour over it.
    NSAttributedStringPtr attributedText() const;
    void setAttributedText(NSAttributedStringPtr text);

    // No font means the system font at 17 points, no colour black.
    UIFontPtr font() const { return font_; }
    void setFont(UIFontPtr font);
    UIColorPtr textColor() const { return textColor_; }
    void setTextColor(UIColorPtr color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);

    // 0 means as many lines as the text needs.
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);

    // Shrinks the font, down to minimumScaleFactor of its size, until the text fits the bounds:
    // one line within the width, or several lines within the height.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(CGFloat factor);

    // The size the text needs; several lines wrap within size's width (0: no limit), one line
    // takes its natural width whatever size says.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void drawRect(CGRect rect) override;
    // What the label shows in its bounds now: the lines drawn, the faces they are drawn in, and
    // whether any text was cut off.
    TextLayout::ShownText shownText() const;

private:
    // The rectangle of the bounds that the drawn layout's lines fill.
    CGRect textRect(const TextLayout& drawn) const;
    // The text laid out at its own font size, made when first needed.
    const TextLayout& layout() const;
    // The layout the text is drawn with in bounds of the given size: shrunk when it must fit.
    const TextLayout& drawnLayout(CGSize size) const;
    // The font scale the text is drawn at within bounds of the given size.
    CGFloat fittingFontScale(const TextLayout& layout, CGSize size) const;
    void forgetLayouts();
    void textDidChange();
    // Rewrites one attribute over the whole attributed text, as the label's own setters do.
    void applyToAttributedText(const NSAttributedStringKey& name, NSAttributeValue value);

    std::optional<std::string> text_;
    NSAttributedStringPtr attributedText_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
    long numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByTruncatingTail;
    bool adjustsFontSizeToFitWidth_ = false;
    CGFloat minimumScaleFactor_ = 0;
    mutable std::optional<TextLayout> layout_;
    mutable std::optional<TextLayout> shrunkLayout_;
    mutable CGSize shrunkLayoutSize_ = CGSizeZero;
};
