#include "platform/uikit/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/graphics/private/CGContext+Cairo.h"
#include "platform/graphics/private/CGContext+State.h"
#include "platform/uikit/private/UIFont+Pango.h"
#include "platform/uikit/private/UIFontConfiguration.h"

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

// Enough for a label measured without a limit, measured within its width and drawn there.
constexpr size_t kKeptShapes = 3;

// The colour pango resolved for a run from the text's colour attributes, as red, green, blue and
// alpha.
std::array<CGFloat, 4> colorOfRun(const PangoGlyphItem* run) {
    std::array<CGFloat, 4> components{0, 0, 0, 1};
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
    return components;
}

PangoEllipsizeMode pangoEllipsizeMode(NSLineBreakMode mode) {
    if (mode == NSLineBreakByTruncatingHead) return PANGO_ELLIPSIZE_START;
    if (mode == NSLineBreakByTruncatingMiddle) return PANGO_ELLIPSIZE_MIDDLE;
    if (mode == NSLineBreakByTruncatingTail) return PANGO_ELLIPSIZE_END;
    return PANGO_ELLIPSIZE_NONE;
}

// Whether glyphs shown straight through cairo look as their outlines filled through the context
// would. Cairo applies the context's transform, clip and operator itself; the global alpha goes
// into the colour. A mask clip, a blend mode that needs the context's own compositing, a transform
// the context refuses to draw with, or antialiasing turned off all need the outlines.
bool showsGlyphsDirectly(const CGContext& context) {
    return context.state.blendMode == kCGBlendModeNormal && !context.state.mask && !context.state.singularCTM &&
           cairo_get_antialias(context.cairo()) != CAIRO_ANTIALIAS_NONE;
}

}  // namespace

struct TextLayout::Shape {
    Shape(PangoLayout* shaped, CGFloat shapedWidth, CGFloat shapedHeight)
        : layout(shaped), width(shapedWidth), height(shapedHeight) {}
    ~Shape() { g_object_unref(layout); }
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // A run of glyphs in one font and colour, with its origin on the baseline relative to the top
    // left of the text. The glyphs belong to the layout, which never changes once shaped.
    struct Run {
        CGPoint origin;
        PangoFont* font;
        PangoGlyphString* glyphs;
        std::array<CGFloat, 4> color;
    };

    PangoLayout* layout;
    CGFloat width;
    CGFloat height;
    CGSize visibleSize = CGSizeZero;
    std::vector<Run> runs;
    // Pango objects belong to the thread whose font map made them.
    std::thread::id thread = std::this_thread::get_id();
};

TextLayout::TextLayout(const std::string& text, UIFontPtr font, UIColorPtr color, NSTextAlignment alignment)
    : TextLayout(NSAttributedString(text), std::move(font), std::move(color), alignment) {}

TextLayout::TextLayout(NSAttributedString text, UIFontPtr font, UIColorPtr color, NSTextAlignment alignment)
    : text_(std::move(text)), font_(font ? std::move(font) : UIFont::systemFontOfSize(17)),
      color_(color ? std::move(color) : UIColor::blackColor()), alignment_(alignment) {}

void TextLayout::setNumberOfLines(int lines) {
    if (lines == numberOfLines_) return;
    numberOfLines_ = lines;
    forgetShapes();
}

void TextLayout::setLineBreakMode(NSLineBreakMode mode) {
    if (mode == lineBreakMode_) return;
    lineBreakMode_ = mode;
    forgetShapes();
}

void TextLayout::setFontScale(CGFloat scale) {
    if (scale == fontScale_) return;
    fontScale_ = scale;
    forgetShapes();
}

struct TextLayout::PangoLayoutBuilder {
    static PangoLayout* create(const TextLayout& source, PangoContext* context, CGFloat width, CGFloat height);
};

PangoLayout* TextLayout::PangoLayoutBuilder::create(const TextLayout& source, PangoContext* context, CGFloat width,
                                                  CGFloat height) {
    PangoLayout* layout = pango_layout_new(context);
    const std::string& text = source.text_.string();
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    PangoFontDescription* defaultFont = UIFontCreatePangoDescription(*source.font_, source.fontScale_);
    pango_layout_set_font_description(layout, defaultFont);
    pango_font_description_free(defaultFont);

    const auto offsets = byteOffsetsOfUTF16Indexes(text);
    PangoAttrList* attributes = pango_attr_list_new();
    insertColor(attributes, source.color_, 0, static_cast<guint>(text.size()));
    // A word too long for its line breaks between two of its characters; pango would otherwise
    // end the line with a hyphen that nobody typed.
    insertAttribute(attributes, pango_attr_insert_hyphens_new(FALSE), 0, static_cast<guint>(text.size()));
    NSTextAlignment alignment = source.alignment_;
    CGFloat lineSpacing = 0;
    for (const auto& run : source.text_.runs()) {
        const guint start = offsets[run.range.location];
        const guint end = offsets[run.range.location + run.range.length];
        for (const auto& [name, value] : run.attributes) {
            if (name == NSFontAttributeName) {
                const auto* font = std::get_if<UIFontPtr>(&value);
                if (!font || !*font) continue;
                PangoFontDescription* description = UIFontCreatePangoDescription(**font, source.fontScale_);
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
        pango_layout_set_wrap(layout, source.lineBreakMode_ == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    const PangoEllipsizeMode ellipsize = pangoEllipsizeMode(source.lineBreakMode_);
    pango_layout_set_ellipsize(layout, ellipsize);
    if (ellipsize != PANGO_ELLIPSIZE_NONE) {
        // Pango ellipsizes each paragraph to one line unless told otherwise; a negative height
        // counts lines.
        if (source.numberOfLines_ > 0) {
            pango_layout_set_height(layout, -source.numberOfLines_);
        } else {
            pango_layout_set_height(layout, height > 0 ? pangoUnits(height) : INT_MAX);
        }
    }
    return layout;
}

// The lines that show are the first numberOfLines of them. They take the room from the top of the
// first to the bottom of the last, as wide as the widest.
void TextLayout::placeVisibleLines(Shape& shape) const {
    PangoLayoutIter* iter = pango_layout_get_iter(shape.layout);
    int lines = 0;
    int left = INT_MAX, right = INT_MIN, top = 0, bottom = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (lines == 0) top = logical.y;
        bottom = logical.y + logical.height;
        left = std::min(left, logical.x);
        right = std::max(right, logical.x + logical.width);
        CGFloat x = points(logical.x);
        const CGFloat baseline = points(pango_layout_iter_get_baseline(iter) - top);
        for (const GSList* item = pango_layout_iter_get_line_readonly(iter)->runs; item; item = item->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(item->data);
            shape.runs.push_back({CGPointMake(x, baseline), run->item->analysis.font, run->glyphs, colorOfRun(run)});
            x += points(pango_glyph_string_get_width(run->glyphs));
        }
        ++lines;
    } while ((numberOfLines_ <= 0 || lines < numberOfLines_) && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    shape.visibleSize = CGSizeMake(points(right - left), points(bottom - top));
}

std::shared_ptr<const TextLayout::Shape> TextLayout::shape(CGFloat width, CGFloat height) const {
    // The height shapes the text only when it decides how many lines to keep before ellipsizing.
    const bool heightMatters = numberOfLines_ <= 0 && pangoEllipsizeMode(lineBreakMode_) != PANGO_ELLIPSIZE_NONE;
    width = std::max<CGFloat>(width, 0);
    height = heightMatters ? std::max<CGFloat>(height, 0) : 0;
    if (height > 0) {
        // Pango decides where to cut from a guess of the coming lines' height, which a line drawn
        // in a taller fallback face defeats: text that fits is cut short. Only text whose lines
        // really run below the height is laid out again to be cut.
        auto whole = shape(width, 0);
        if (whole->visibleSize.height <= height) return whole;
    }
    const auto thread = std::this_thread::get_id();
    const auto kept = std::find_if(shapes_.begin(), shapes_.end(), [&](const auto& shape) {
        return shape->width == width && shape->height == height && shape->thread == thread;
    });
    if (kept != shapes_.end()) {
        std::rotate(shapes_.begin(), kept, kept + 1);
        return shapes_.front();
    }
    PangoContext* context = UIFontCreatePangoContext();
    PangoLayout* layout = PangoLayoutBuilder::create(*this, context, width, height);
    g_object_unref(context);
    auto made = std::make_shared<Shape>(layout, width, height);
    placeVisibleLines(*made);
    shapes_.insert(shapes_.begin(), made);
    if (shapes_.size() > kKeptShapes) shapes_.pop_back();
    return made;
}

CGSize TextLayout::sizeThatFits(CGFloat width) const {
    if (text_.length() == 0) return CGSizeZero;
    const CGSize size = shape(width, 0)->visibleSize;
    return CGSizeMake(std::ceil(size.width), std::ceil(size.height));
}

void TextLayout::drawInRect(const CGContextRef& context, CGRect rect) const {
    cairo_t* cairo = CGContextGetCairo(context);
    if (!cairo || text_.length() == 0) return;
    // The layout is the one measuring made, in points and unhinted, so that the text wraps where
    // sizeThatFits said it would; cairo still renders the glyphs at the device's resolution.
    const auto shaped = shape(rect.size.width, rect.size.height);
    const bool direct = showsGlyphsDirectly(*context);
    const CGFloat alpha = context->state.alpha;
    CGContextSaveGState(context);
    cairo_save(cairo);
    for (const Shape::Run& run : shaped->runs) {
        const auto& color = run.color;
        cairo_new_path(cairo);
        cairo_move_to(cairo, rect.origin.x + run.origin.x, rect.origin.y + run.origin.y);
        if (direct) {
            cairo_set_source_rgba(cairo, color[0], color[1], color[2], color[3] * alpha);
            pango_cairo_show_glyph_string(cairo, run.font, run.glyphs);
        } else {
            pango_cairo_glyph_string_path(cairo, run.font, run.glyphs);
            CGContextSetFillColorWithColor(context, std::make_shared<const CGColor>(CGColor{{color.begin(), color.end()}}));
            CGContextFillPath(context);
        }
    }
    cairo_new_path(cairo);
    cairo_restore(cairo);
    CGContextRestoreGState(context);
}

CGRect TextLayout::caretRectAtEnd(CGFloat width) const { return caretRectAtIndex(text_.string().size(), width); }

namespace {

// The top of the first line: positions are given relative to it.
int firstLineTop(PangoLayout* layout) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle firstLine;
    pango_layout_iter_get_line_extents(iter, nullptr, &firstLine);
    pango_layout_iter_free(iter);
    return firstLine.y;
}

}  // namespace

CGRect TextLayout::caretRectAtIndex(size_t index, CGFloat width) const {
    PangoLayout* layout = shape(width, 0)->layout;
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout, static_cast<int>(std::min(index, text_.string().size())), &caret, nullptr);
    return CGRectMake(points(caret.x), points(caret.y - firstLineTop(layout)), 0, points(caret.height));
}

size_t TextLayout::indexAtPoint(CGPoint point, CGFloat width) const {
    PangoLayout* layout = shape(width, 0)->layout;
    const std::string& text = text_.string();
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(layout, pangoUnits(point.x), pangoUnits(point.y) + firstLineTop(layout), &index, &trailing);
    const char* position = text.data() + std::min(static_cast<size_t>(index), text.size());
    // Pango names the character under the point and how many of its characters lie before the
    // point: past the middle of a character, the insertion point follows it.
    for (; trailing > 0 && position < text.data() + text.size(); --trailing) position = g_utf8_next_char(position);
    return static_cast<size_t>(position - text.data());
}

std::pair<size_t, size_t> TextLayout::lineRangeAtIndex(size_t index, CGFloat width) const {
    PangoLayout* layout = shape(width, 0)->layout;
    const std::string& text = text_.string();
    int lineNumber = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(std::min(index, text.size())), false, &lineNumber, nullptr);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, lineNumber);
    if (!line) return {text.size(), text.size()};
    const auto first = static_cast<size_t>(line->start_index);
    auto last = std::min(text.size(), first + static_cast<size_t>(line->length));
    while (last > first && (text[last - 1] == '\n' || text[last - 1] == '\r')) --last;
    return {first, last};
}

std::vector<CGRect> TextLayout::selectionRects(size_t from, size_t to, CGFloat width) const {
    std::vector<CGRect> rects;
    if (from >= to) return rects;
    PangoLayout* layout = shape(width, 0)->layout;
    const int top = firstLineTop(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const auto lineStart = static_cast<size_t>(line->start_index);
        const size_t lineEnd = lineStart + static_cast<size_t>(line->length);
        if (lineEnd < from || lineStart > to) continue;
        PangoRectangle extents;
        pango_layout_iter_get_line_extents(iter, nullptr, &extents);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, static_cast<int>(std::max(from, lineStart)),
                                       static_cast<int>(std::min(to, lineEnd)), &ranges, &count);
        for (int range = 0; range < count; ++range) {
            const int left = ranges[2 * range];
            const int right = ranges[2 * range + 1];
            if (right > left) {
                rects.push_back(CGRectMake(points(left), points(extents.y - top), points(right - left),
                                           points(extents.height)));
            }
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

TextLayout::ShownText TextLayout::shownText(CGSize size) const {
    ShownText shown;
    if (text_.length() == 0) return shown;
    const auto shaped = shape(size.width, size.height);
    shown.truncated = pango_layout_is_ellipsized(shaped->layout);
    PangoLayoutIter* iter = pango_layout_get_iter(shaped->layout);
    while (true) {
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        ShownLine& shownLine = shown.lines.emplace_back();
        shownLine.first = static_cast<size_t>(line->start_index);
        shownLine.last = shownLine.first + static_cast<size_t>(line->length);
        for (const GSList* item = line->runs; item; item = item->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(item->data);
            ShownRun& shownRun = shownLine.runs.emplace_back();
            shownRun.first = static_cast<size_t>(run->item->offset);
            shownRun.last = shownRun.first + static_cast<size_t>(run->item->length);
            PangoFontDescription* face = pango_font_describe(run->item->analysis.font);
            shownRun.family = pango_font_description_get_family(face);
            pango_font_description_free(face);
            shownRun.addedHyphen = (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_NEED_HYPHEN) != 0;
            for (int glyph = 0; glyph < run->glyphs->num_glyphs; ++glyph) {
                shownRun.missingGlyphs = shownRun.missingGlyphs ||
                                         (run->glyphs->glyphs[glyph].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
            }
        }
        if (!pango_layout_iter_next_line(iter)) break;
        // Lines past the number of lines are laid out but never drawn.
        if (numberOfLines_ > 0 && static_cast<int>(shown.lines.size()) == numberOfLines_) {
            shown.truncated = true;
            break;
        }
    }
    pango_layout_iter_free(iter);
    return shown;
}

CGFloat TextLayout::fontScaleToFitWidth(CGFloat width, CGFloat minimumScaleFactor) const {
    TextLayout unwrapped = *this;
    unwrapped.setNumberOfLines(0);
    unwrapped.setLineBreakMode(NSLineBreakByClipping);
    const auto fits = [&](CGFloat scale) {
        unwrapped.setFontScale(scale);
        return unwrapped.shape(0, 0)->visibleSize.width <= width;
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
    return fitting;
}
