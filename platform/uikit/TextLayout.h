#pragma once

#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIFont.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// Lays out text the way a label shows it: measured within a width and drawn into a rectangle of a
// context, with a number of lines, a line break mode and a font scale for shrinking to fit.
//
// The font, colour and alignment given here apply where the text's own attributes say nothing; no
// font means the system font at 17 points and no colour black, as for a new label. The paragraph
// style of the first character sets the line spacing and the alignment of all lines.
class TextLayout {
public:
    TextLayout(const std::string& text, UIFontPtr font, UIColorPtr color,
               NSTextAlignment alignment = NSTextAlignmentNatural);
    TextLayout(NSAttributedString text, UIFontPtr font, UIColorPtr color,
               NSTextAlignment alignment = NSTextAlignmentNatural);

    // 0 means as many lines as the text needs.
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    // Multiplies the size of every font of the text.
    void setFontScale(CGFloat scale) { fontScale_ = scale; }

    // The size the text takes when laid out within width (0 or less: no limit), rounded up to
    // whole points. Empty text takes no room.
    CGSize sizeThatFits(CGFloat width) const;

    // Draws the text with its first line at the top of rect, wrapped and aligned within rect's
    // width (0 or less: no limit), in the context's current transform and alpha. The truncating
    // line break modes also cut the text short where it would run below rect.
    void drawInRect(const CGContextRef& context, CGRect rect) const;

    // The insertion point after the last character, for the text laid out within width as
    // drawInRect lays it out: relative to the rectangle's top left, as tall as its line, no width.
    CGRect caretRectAtEnd(CGFloat width) const;

    // The largest scale, between minimumScaleFactor and 1, at which the text's widest line fits
    // within width; minimumScaleFactor when even that is too wide.
    CGFloat fontScaleToFitWidth(CGFloat width, CGFloat minimumScaleFactor) const;

private:
    PangoLayout* createPangoLayout(PangoContext* context, CGFloat width, CGFloat height) const;
    CGSize visibleSize(PangoLayout* layout) const;

    NSAttributedString text_;
    UIFontPtr font_;
    UIColorPtr color_;
    NSTextAlignment alignment_;
    int numberOfLines_ = 0;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByWordWrapping;
    CGFloat fontScale_ = 1;
};
