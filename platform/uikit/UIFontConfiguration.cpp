#include "platform/uikit/private/UIFontConfiguration.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <mutex>

#include "platform/foundation/NSLog.h"

std::string UIFontResourcesDirectory() { return std::string(QB_RESOURCES_DIR) + "/fonts"; }

void UIFontRegisterShippedFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        FcInit();
        const std::string directory = UIFontResourcesDirectory();
        const auto* path = reinterpret_cast<const FcChar8*>(directory.c_str());
        if (!FcConfigAppFontAddDir(FcConfigGetCurrent(), path)) {
            NSLog("Could not register the fonts in %s", directory);
        }
    });
}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig 2.14 loses a few hundred bytes, once, while it parses the system's configuration
// files. The leak checker would otherwise fail every program that shows text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

struct ThreadFontMap {
    PangoFontMap* map = nullptr;
    ~ThreadFontMap() {
        if (map) g_object_unref(map);
    }
};

}  // namespace

PangoFontMap* UIFontSharedFontMap() {
    thread_local ThreadFontMap fontMap;
    if (!fontMap.map) {
        // The shipped fonts must be in fontconfig's set before pango reads it.
        UIFontRegisterShippedFonts();
        fontMap.map = pango_cairo_font_map_new();
    }
    return fontMap.map;
}

PangoContext* UIFontCreatePangoContext() {
    PangoContext* context = pango_font_map_create_context(UIFontSharedFontMap());
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}
