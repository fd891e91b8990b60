#pragma once

#include <memory>

#include "platform/graphics/CGGeometry.h"

enum NSTextAlignment {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,
    // Left for left-to-right text, right for right-to-left text.
    NSTextAlignmentNatural = 4,
};

enum NSLineBreakMode {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping,
    NSLineBreakByClipping,
    NSLineBreakByTruncatingHead,
    NSLineBreakByTruncatingTail,
    NSLineBreakByTruncatingMiddle,
};

// How the lines of a paragraph sit: the extra space between lines (in points) and the alignment.
// The platform's styles are immutable once made; NSMutableParagraphStyle is the one to build.
class NSParagraphStyle {
public:
    CGFloat lineSpacing() const { return lineSpacing_; }
    NSTextAlignment alignment() const { return alignment_; }

protected:
    CGFloat lineSpacing_ = 0;
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
};

class NSMutableParagraphStyle : public NSParagraphStyle {
public:
    NSMutableParagraphStyle() = default;
    // A mutable copy of style.
    explicit NSMutableParagraphStyle(const NSParagraphStyle& style) : NSParagraphStyle(style) {}

    void setLineSpacing(CGFloat spacing) { lineSpacing_ = spacing; }
    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
};

using NSParagraphStylePtr = std::shared_ptr<const NSParagraphStyle>;
