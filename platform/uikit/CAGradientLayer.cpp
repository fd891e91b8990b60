#include "platform/uikit/CAGradientLayer.h"

#include <cairo.h>

#include "platform/graphics/private/CGContext+Cairo.h"
#include "platform/uikit/private/CairoColor.h"

void CAGradientLayer::drawInContext(const CGContextRef& context) {
    if (colors_.empty()) return;
    cairo_t* cairo = CGContextGetCairo(context);
    const CGRect rect = bounds();
    cairo_pattern_t* pattern = cairo_pattern_create_linear(
        rect.origin.x + startPoint_.x * rect.size.width, rect.origin.y + startPoint_.y * rect.size.height,
        rect.origin.x + endPoint_.x * rect.size.width, rect.origin.y + endPoint_.y * rect.size.height);
    const size_t count = colors_.size();
    for (size_t index = 0; index < count; ++index) {
        double offset = count > 1 ? static_cast<double>(index) / static_cast<double>(count - 1) : 0;
        if (locations_ && index < locations_->size()) offset = (*locations_)[index];
        const CairoColor color = CairoColor::from(colors_[index]);
        cairo_pattern_add_color_stop_rgba(pattern, offset, color.red, color.green, color.blue, color.alpha);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_source(cairo, pattern);
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
}
