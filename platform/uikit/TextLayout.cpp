#include "platform/uikit/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <climits>
#include <cmath>
#include <vector>

#include "platform/uikit/UIFontConfiguration.h"

namespace {

int pangoUnits(CGFloat points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

CGFloat points(int pangoUnits) { return CGFloat(pangoUnits) / PANGO_SCALE; }

// The byte offset in the UTF-8 text of each UTF-16 index, plus one for the end. A character beyond
// the basic plane has two UTF-16 indexes; both lead to its first byte.
std::vector<guint> byteOffsetsOfUTF16Indexes(const std::string& text) {
    std::vector<guint> offsets;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto value = static_cast<unsigned char>(text[i]);
        if ((value & 0xC0) == 0x80) continue;
        offsets.push_back(static_cast<guint>(i));
        if (value >= 0xF0) offsets.push_back(static_cast<guint>(i));
    }
    offsets.push_back(static_cast<guint>(text.size()));
    return offsets;
}

void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

guint16 colorChannel(CGFloat value) {
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

void insertColor(PangoAttrList* list, const UIColorPtr& color, guint start, guint end) {
    const CGColorRef cgColor = color->CGColor();
    const CGFloat* c = CGColorGetComponents(cgColor);
    const bool grey = CGColorGetNumberOfComponents(cgColor) == 2;
    const CGFloat red = c[0], green = grey ? c[0] : c[1], blue = grey ? c[0] : c[2];
    insertAttribute(list, pango_attr_foreground_new(colorChannel(red), colorChannel(green), colorChannel(blue)), start,
                    end);
    insertAttribute(list, pango_attr_foreground_alpha_new(colorChannel(CGColorGetAlpha(cgColor))), start, end);
}

PangoAlignment pangoAlignment(NSTextAlignment alignment) {
    if (alignment == NSTextAlignmentCenter) return PANGO_ALIGN_CENTER;
    if (alignment == NSTextAlignmentRight) return PANGO_ALIGN_RIGHT;
    return PANGO_ALIGN_LEFT;
}

// The colour pango resolved for a run from the text's colour attributes.
CGColorRef colorOfRun(const PangoGlyphItem* run) {
    std::vector<CGFloat> components{0, 0, 0, 1};
    for (const GSList* item = run->item->analysis.extra_attrs; item; item = item->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(item->data);
        if (attribute->klass->type == PANGO_ATTR_FOREGROUND) {
            const PangoColor& color = reinterpret_cast<const PangoAttrColor*>(attribute)->color;
            components[0] = color.red / 65535.0;
            components[1] = color.green / 65535.0;
            components[2] = color.blue / 65535.0;
        } else if (attribute->klass->type == PANGO_ATTR_FOREGROUND_ALPHA) {
            components[3] = reinterpret_cast<const PangoAttrInt*>(attribute)->value / 65535.0;
        }
    }
    return std::make_shared<const CGColor>(CGColor{components});
}

PangoEllipsizeMode pangoEllipsizeMode(NSLineBreakMode mode) {
    if (mode == NSLineBreakByTruncatingHead) return PANGO_ELLIPSIZE_START;
    if (mode == NSLineBreakByTruncatingMiddle) return PANGO_ELLIPSIZE_MIDDLE;
    if (mode == NSLineBreakByTruncatingTail) return PANGO_ELLIPSIZE_END;
    return PANGO_ELLIPSIZE_NONE;
}

}  // namespace

TextLayout::TextLayout(const std::string& text, UIFontPtr font, UIColorPtr color, NSTextAlignment alignment)
    : TextLayout(NSAttributedString(text), std::move(font), std::move(color), alignment) {}

TextLayout::TextLayout(NSAttributedString text, UIFontPtr font, UIColorPtr color, NSTextAlignment alignment)
    : text_(std::move(text)), font_(font ? std::move(font) : UIFont::systemFontOfSize(17)),
      color_(color ? std::move(color) : UIColor::blackColor()), alignment_(alignment) {}

PangoLayout* TextLayout::createPangoLayout(PangoContext* context, CGFloat width, CGFloat height) const {
    PangoLayout* layout = pango_layout_new(context);
    const std::string& text = text_.string();
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    PangoFontDescription* defaultFont = font_->createPangoDescription(fontScale_);
    pango_layout_set_font_description(layout, defaultFont);
    pango_font_description_free(defaultFont);

    const auto offsets = byteOffsetsOfUTF16Indexes(text);
    PangoAttrList* attributes = pango_attr_list_new();
    insertColor(attributes, color_, 0, static_cast<guint>(text.size()));
    NSTextAlignment alignment = alignment_;
    CGFloat lineSpacing = 0;
    for (const auto& run : text_.runs()) {
        const guint start = offsets[run.range.location];
        const guint end = offsets[run.range.location + run.range.length];
        for (const auto& [name, value] : run.attributes) {
            if (name == NSFontAttributeName) {
                const auto* font = std::get_if<UIFontPtr>(&value);
                if (!font || !*font) continue;
                PangoFontDescription* description = (*font)->createPangoDescription(fontScale_);
                insertAttribute(attributes, pango_attr_font_desc_new(description), start, end);
                pango_font_description_free(description);
            } else if (name == NSForegroundColorAttributeName) {
                const auto* color = std::get_if<UIColorPtr>(&value);
                if (color && *color) insertColor(attributes, *color, start, end);
            } else if (name == NSKernAttributeName) {
                const auto* kern = std::get_if<CGFloat>(&value);
                if (kern) insertAttribute(attributes, pango_attr_letter_spacing_new(pangoUnits(*kern)), start, end);
            } else if (name == NSParagraphStyleAttributeName && run.range.location == 0) {
                const auto* style = std::get_if<NSParagraphStylePtr>(&value);
                if (!style || !*style) continue;
                alignment = (*style)->alignment();
                lineSpacing = (*style)->lineSpacing();
            }
        }
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    pango_layout_set_spacing(layout, pangoUnits(lineSpacing));
    pango_layout_set_alignment(layout, pangoAlignment(alignment));
    pango_layout_set_justify(layout, alignment == NSTextAlignmentJustified);
    if (width > 0) {
        pango_layout_set_width(layout, pangoUnits(width));
        pango_layout_set_wrap(layout, lineBreakMode_ == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    const PangoEllipsizeMode ellipsize = pangoEllipsizeMode(lineBreakMode_);
    pango_layout_set_ellipsize(layout, ellipsize);
    if (ellipsize != PANGO_ELLIPSIZE_NONE) {
        // Pango ellipsizes each paragraph to one line unless told otherwise; a negative height
        // counts lines.
        if (numberOfLines_ > 0) {
            pango_layout_set_height(layout, -numberOfLines_);
        } else {
            pango_layout_set_height(layout, height > 0 ? pangoUnits(height) : INT_MAX);
        }
    }
    return layout;
}

// The size of the lines that show (the first numberOfLines of them): from the top of the first to
// the bottom of the last, as wide as the widest.
CGSize TextLayout::visibleSize(PangoLayout* layout) const {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int lines = 0;
    int left = INT_MAX, right = INT_MIN, top = 0, bottom = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (lines == 0) top = logical.y;
        bottom = logical.y + logical.height;
        left = std::min(left, logical.x);
        right = std::max(right, logical.x + logical.width);
        ++lines;
    } while ((numberOfLines_ <= 0 || lines < numberOfLines_) && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return CGSizeMake(points(right - left), points(bottom - top));
}

CGSize TextLayout::sizeThatFits(CGFloat width) const {
    if (text_.length() == 0) return CGSizeZero;
    PangoContext* context = UIFontCreatePangoContext();
    PangoLayout* layout = createPangoLayout(context, width, 0);
    const CGSize size = visibleSize(layout);
    g_object_unref(layout);
    g_object_unref(context);
    return CGSizeMake(std::ceil(size.width), std::ceil(size.height));
}

void TextLayout::drawInRect(const CGContextRef& context, CGRect rect) const {
    cairo_t* cairo = CGContextGetCairo(context);
    if (!cairo || text_.length() == 0) return;
    // The layout is made exactly as for measuring, in points and unhinted, so that the text wraps
    // where sizeThatFits said it would; cairo still renders the outlines at the device's resolution.
    PangoContext* pangoContext = UIFontCreatePangoContext();
    PangoLayout* layout = createPangoLayout(pangoContext, rect.size.width, rect.size.height);
    CGContextSaveGState(context);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int top = 0;
    int lines = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (lines == 0) top = logical.y;
        CGFloat x = rect.origin.x + points(logical.x);
        const CGFloat baseline = rect.origin.y + points(pango_layout_iter_get_baseline(iter) - top);
        // Glyphs are filled as paths through the context so that text takes the context's alpha,
        // blend mode and mask clip like every other fill.
        for (const GSList* item = pango_layout_iter_get_line_readonly(iter)->runs; item; item = item->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(item->data);
            CGContextBeginPath(context);
            cairo_move_to(cairo, x, baseline);
            pango_cairo_glyph_string_path(cairo, run->item->analysis.font, run->glyphs);
            CGContextSetFillColorWithColor(context, colorOfRun(run));
            CGContextFillPath(context);
            x += points(pango_glyph_string_get_width(run->glyphs));
        }
        ++lines;
    } while ((numberOfLines_ <= 0 || lines < numberOfLines_) && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    CGContextRestoreGState(context);
    g_object_unref(layout);
    g_object_unref(pangoContext);
}

CGRect TextLayout::caretRectAtEnd(CGFloat width) const {
    PangoContext* context = UIFontCreatePangoContext();
    PangoLayout* layout = createPangoLayout(context, width, 0);
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout, static_cast<int>(text_.string().size()), &caret, nullptr);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle firstLine;
    pango_layout_iter_get_line_extents(iter, nullptr, &firstLine);
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    g_object_unref(context);
    return CGRectMake(points(caret.x), points(caret.y - firstLine.y), 0, points(caret.height));
}

CGFloat TextLayout::fontScaleToFitWidth(CGFloat width, CGFloat minimumScaleFactor) const {
    PangoContext* context = UIFontCreatePangoContext();
    const auto fits = [&](CGFloat scale) {
        TextLayout unwrapped = *this;
        unwrapped.fontScale_ = scale;
        unwrapped.numberOfLines_ = 0;
        unwrapped.lineBreakMode_ = NSLineBreakByClipping;
        PangoLayout* layout = unwrapped.createPangoLayout(context, 0, 0);
        const bool result = unwrapped.visibleSize(layout).width <= width;
        g_object_unref(layout);
        return result;
    };
    CGFloat fitting = 1;
    if (!fits(1)) {
        // Text width grows steadily with the font size, so halving the interval finds the edge.
        CGFloat tooLarge = 1;
        fitting = std::clamp(minimumScaleFactor, 0.0, 1.0);
        if (fits(fitting)) {
            for (int step = 0; step < 16; ++step) {
                const CGFloat middle = (fitting + tooLarge) / 2;
                (fits(middle) ? fitting : tooLarge) = middle;
            }
        }
    }
    g_object_unref(context);
    return fitting;
}
