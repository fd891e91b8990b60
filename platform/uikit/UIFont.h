#pragma once

#include <memory>
#include <string>

#include "platform/graphics/CGGeometry.h"

// A typeface at a size in points. Faces are found through fontconfig by PostScript name
// ("DejaVuSans-Bold"), full name ("DejaVu Sans Bold") or family name (the family's regular face),
// among the system's fonts and those shipped in resources/fonts. resources/fonts/fontmap.json
// answers names the program cannot ship a face for with a substitute face.
class UIFont {
public:
    // nullptr when neither a face nor the name map answers to the name.
    static std::shared_ptr<UIFont> fontWithName(const std::string& name, CGFloat size);
    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);

    std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

    // The name the font answers to: the face's PostScript name, or the requested name when the
    // name map supplied a substitute face for it.
    const std::string& fontName() const { return fontName_; }
    const std::string& familyName() const { return face_.family; }
    CGFloat pointSize() const { return pointSize_; }
    // Distance from the baseline up to the top of the tallest glyphs (positive).
    CGFloat ascender() const { return ascender_; }
    // Distance from the baseline down to the bottom of the lowest glyphs (negative).
    CGFloat descender() const { return descender_; }
    // Baseline-to-baseline distance of consecutive lines without extra spacing.
    CGFloat lineHeight() const { return lineHeight_; }

    std::string description() const;

    // The attributes that tell a face apart within its family, in pango's terms.
    struct Face {
        std::string family;
        std::string postscriptName;
        int weight = 400;
        int style = 0;
        int stretch = 4;
    };
    const Face& face() const { return face_; }

private:
    static std::shared_ptr<UIFont> systemFont(const char* name, CGFloat size, bool bold);
    UIFont(Face face, std::string fontName, CGFloat size);

    Face face_;
    std::string fontName_;
    CGFloat pointSize_;
    CGFloat ascender_ = 0;
    CGFloat descender_ = 0;
    CGFloat lineHeight_ = 0;
};

using UIFontPtr = std::shared_ptr<UIFont>;
