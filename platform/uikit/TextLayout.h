#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIFont.h"

// Lays out text the way a label shows it: measured within a width and drawn into a rectangle of a
// context, with a number of lines, a line break mode and a font scale for shrinking to fit.
//
// The font, colour and alignment given here apply where the text's own attributes say nothing; no
// font means the system font at 17 points and no colour black, as for a new label. The paragraph
// style of the first character sets the line spacing and the alignment of all lines.
//
// Shaping the text is the costly part, so a layout keeps the last few shapes it made (one for each
// width it was measured or drawn at) until its text, style, number of lines, line break mode or
// font scale change. Measuring and then drawing at the same width therefore shape once, and wrap
// alike. Copies share the shapes they were made with.
class TextLayout {
public:
    TextLayout(const std::string& text, UIFontPtr font, UIColorPtr color,
               NSTextAlignment alignment = NSTextAlignmentNatural);
    TextLayout(NSAttributedString text, UIFontPtr font, UIColorPtr color,
               NSTextAlignment alignment = NSTextAlignmentNatural);

    // 0 means as many lines as the text needs.
    void setNumberOfLines(int lines);
    void setLineBreakMode(NSLineBreakMode mode);
    // Multiplies the size of every font of the text.
    void setFontScale(CGFloat scale);

    // The size the text takes when laid out within width (0 or less: no limit), rounded up to
    // whole points. Empty text takes no room.
    CGSize sizeThatFits(CGFloat width) const;

    // Draws the text with its first line at the top of rect, wrapped and aligned within rect's
    // width (0 or less: no limit), in the context's current transform and alpha. The truncating
    // line break modes also cut the text short where it would run below rect.
    //
    // Where the context blends normally, has no mask clip and antialiases, the glyphs come from
    // cairo's glyph cache, placed on whole device pixels; otherwise their outlines are filled
    // through the context like any other shape. The two differ only in antialiasing.
    void drawInRect(const CGContextRef& context, CGRect rect) const;

    // The insertion point after the last character, for the text laid out within width as
    // drawInRect lays it out: relative to the rectangle's top left, as tall as its line, no width.
    CGRect caretRectAtEnd(CGFloat width) const;
    // The same for the insertion point before the character that starts at byte `index`.
    CGRect caretRectAtIndex(size_t index, CGFloat width) const;
    // The insertion point nearest to a point given relative to the rectangle's top left: the byte
    // where the character after it starts (the text's length at the very end).
    size_t indexAtPoint(CGPoint point, CGFloat width) const;
    // The bytes [first, last) of the line that holds `index`, without the line's break.
    std::pair<size_t, size_t> lineRangeAtIndex(size_t index, CGFloat width) const;
    // The rectangles, one per line, that cover the characters from byte `from` to byte `to`.
    std::vector<CGRect> selectionRects(size_t from, size_t to, CGFloat width) const;

    // What drawInRect shows in a rectangle of the size: the lines that show, each with the runs of
    // glyphs it is drawn with, and whether truncation left out some of the text.
    struct ShownRun {
        // The bytes [first, last) of the text that the run's glyphs stand for.
        size_t first = 0, last = 0;
        // The family of the face the glyphs come from.
        std::string family;
        // Whether a character of the run found a glyph in no face and shows as a box.
        bool missingGlyphs = false;
        // Whether a hyphen that is not in the text was drawn after the run's glyphs.
        bool addedHyphen = false;
    };
    struct ShownLine {
        // The bytes [first, last) of the text that the line holds, without a line break that ends it.
        size_t first = 0, last = 0;
        std::vector<ShownRun> runs;
    };
    struct ShownText {
        std::vector<ShownLine> lines;
        bool truncated = false;
    };
    ShownText shownText(CGSize size) const;

    // The largest scale, between minimumScaleFactor and 1, at which the text's widest line fits
    // within width; minimumScaleFactor when even that is too wide.
    CGFloat fontScaleToFitWidth(CGFloat width, CGFloat minimumScaleFactor) const;

private:
    // The text shaped for one width and height: the size of the lines that show, and their runs
    // of glyphs placed ready to draw.
    struct Shape;
    // Turns the text and its settings into a pango layout; pango stays out of this header.
    struct PangoLayoutBuilder;

    // Measures the lines of the shape's layout that show and places their runs.
    void placeVisibleLines(Shape& shape) const;
    // The shape for the width and height, made now unless one made on this thread is kept.
    std::shared_ptr<const Shape> shape(CGFloat width, CGFloat height) const;
    void forgetShapes() { shapes_.clear(); }

    NSAttributedString text_;
    UIFontPtr font_;
    UIColorPtr color_;
    NSTextAlignment alignment_;
    int numberOfLines_ = 0;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByWordWrapping;
    CGFloat fontScale_ = 1;
    // Most recently used first.
    mutable std::vector<std::shared_ptr<const Shape>> shapes_;
};
