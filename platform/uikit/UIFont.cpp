#include "platform/uikit/UIFont.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/private/UIFont+Pango.h"
#include "platform/uikit/private/UIFontConfiguration.h"

namespace {

// The names the platform gives its system faces; the name map says which installed faces stand in.
constexpr const char* kSystemFontName = ".SFUI-Regular";
constexpr const char* kBoldSystemFontName = ".SFUI-Semibold";

PangoStyle pangoStyle(int slant) {
    if (slant == FC_SLANT_ITALIC) return PANGO_STYLE_ITALIC;
    if (slant == FC_SLANT_OBLIQUE) return PANGO_STYLE_OBLIQUE;
    return PANGO_STYLE_NORMAL;
}

PangoStretch pangoStretch(int width) {
    static constexpr int widths[] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                                     FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                                     FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(std::size(widths)); ++i) {
        if (std::abs(widths[i] - width) < std::abs(widths[nearest] - width)) nearest = i;
    }
    return static_cast<PangoStretch>(nearest);
}

std::string patternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(value);
}

int patternInteger(FcPattern* pattern, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// How far a face is from its family's plain upright face; the family lookup takes the nearest.
int distanceFromRegular(FcPattern* pattern) {
    const int slant = patternInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    return (slant == FC_SLANT_ROMAN ? 0 : 1000) +
           std::abs(patternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR) +
           std::abs(patternInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL);
}

UIFont::Face faceOf(FcPattern* pattern) {
    UIFont::Face face;
    face.family = patternString(pattern, FC_FAMILY);
    face.postscriptName = patternString(pattern, FC_POSTSCRIPT_NAME);
    face.weight = FcWeightToOpenType(patternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR));
    face.style = pangoStyle(patternInteger(pattern, FC_SLANT, FC_SLANT_ROMAN));
    face.stretch = pangoStretch(patternInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL));
    return face;
}

// The face whose `object` (PostScript, full or family name) is exactly `name`. Unlike fontconfig's
// matching, which always offers its best guess, listing only answers faces that carry the name.
std::optional<UIFont::Face> listedFace(const char* object, const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, static_cast<char*>(nullptr));
    FcFontSet* faces = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!faces) return std::nullopt;
    FcPattern* best = nullptr;
    for (int i = 0; i < faces->nfont; ++i) {
        if (!best || distanceFromRegular(faces->fonts[i]) < distanceFromRegular(best)) best = faces->fonts[i];
    }
    std::optional<UIFont::Face> face;
    if (best) face = faceOf(best);
    FcFontSetDestroy(faces);
    return face;
}

std::optional<UIFont::Face> faceNamed(const std::string& name) {
    UIFontRegisterShippedFonts();
    for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY}) {
        if (auto face = listedFace(object, name)) return face;
    }
    return std::nullopt;
}

// resources/fonts/fontmap.json: each name the program cannot ship a face for, with the faces that
// may stand in for it, most alike first; the first one installed wins.
const std::map<std::string, std::vector<std::string>>& substitutes() {
    static const auto map = [] {
        std::map<std::string, std::vector<std::string>> result;
        const std::string path = UIFontResourcesDirectory() + "/fontmap.json";
        std::ifstream file(path);
        const auto json = nlohmann::json::parse(file, nullptr, false);
        if (!json.is_object()) {
            NSLog("The font name map %s is missing or not a JSON object", path);
            return result;
        }
        for (const auto& [name, candidates] : json.items()) {
            if (!candidates.is_array()) continue;
            for (const auto& candidate : candidates) {
                if (candidate.is_string()) result[name].push_back(candidate.get<std::string>());
            }
        }
        return result;
    }();
    return map;
}

std::optional<UIFont::Face> substituteFaceFor(const std::string& name) {
    const auto entry = substitutes().find(name);
    if (entry == substitutes().end()) return std::nullopt;
    for (const auto& candidate : entry->second) {
        if (auto face = faceNamed(candidate)) return face;
    }
    return std::nullopt;
}

// The system faces must exist even when the name map is damaged, so they fall back to whatever
// fontconfig offers for the generic sans-serif family.
UIFont::Face genericSansFace(bool bold) {
    UIFontRegisterShippedFonts();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    UIFont::Face face;
    face.family = "sans-serif";
    face.weight = bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
    if (match) {
        face = faceOf(match);
        FcPatternDestroy(match);
    }
    return face;
}

}  // namespace

UIFont::UIFont(Face face, std::string fontName, CGFloat size)
    : face_(std::move(face)), fontName_(std::move(fontName)), pointSize_(size) {
    PangoContext* context = UIFontCreatePangoContext();
    PangoFontDescription* description = UIFontCreatePangoDescription(*this);
    PangoFont* font = pango_font_map_load_font(UIFontSharedFontMap(), context, description);
    if (font) {
        PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
        ascender_ = CGFloat(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        descender_ = -CGFloat(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        lineHeight_ = CGFloat(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
        if (lineHeight_ <= 0) lineHeight_ = ascender_ - descender_;
        pango_font_metrics_unref(metrics);
        g_object_unref(font);
    }
    pango_font_description_free(description);
    g_object_unref(context);
}

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, CGFloat size) {
    if (auto face = faceNamed(name)) {
        std::string postscriptName = face->postscriptName;
        return std::shared_ptr<UIFont>(new UIFont(std::move(*face), std::move(postscriptName), size));
    }
    if (auto face = substituteFaceFor(name)) return std::shared_ptr<UIFont>(new UIFont(std::move(*face), name, size));
    return nullptr;
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size) { return systemFont(kSystemFontName, size, false); }

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) {
    return systemFont(kBoldSystemFontName, size, true);
}

std::shared_ptr<UIFont> UIFont::systemFont(const char* name, CGFloat size, bool bold) {
    if (auto font = fontWithName(name, size)) return font;
    Face face = genericSansFace(bold);
    std::string postscriptName = face.postscriptName;
    return std::shared_ptr<UIFont>(new UIFont(std::move(face), std::move(postscriptName), size));
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
    return std::shared_ptr<UIFont>(new UIFont(face_, fontName_, size));
}

PangoFontDescription* UIFontCreatePangoDescription(const UIFont& font, CGFloat scale) {
    const UIFont::Face& face = font.face();
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, face.family.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(face.weight));
    pango_font_description_set_style(description, static_cast<PangoStyle>(face.style));
    pango_font_description_set_stretch(description, static_cast<PangoStretch>(face.stretch));
    // Absolute sizes are in the context's user units, which are points; pango rejects a size of 0.
    const double size = std::max(1.0, std::round(font.pointSize() * scale * PANGO_SCALE));
    pango_font_description_set_absolute_size(description, size);
    return description;
}

std::string UIFont::description() const {
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", pointSize_);
    return "<UIFont> font-family: \"" + face_.family + "\"; font-name: \"" + fontName_ + "\"; font-size: " + size + "pt";
}
