#include <gtest/gtest.h>

#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"

namespace {

struct NamedFace {
    const char* name;
    const char* fontName;
};

TEST(UIFont, FindsAnInstalledFaceByPostScriptFullOrFamilyName) {
    const NamedFace cases[] = {
        {"DejaVuSans-Bold", "DejaVuSans-Bold"},
        {"DejaVu Sans Bold", "DejaVuSans-Bold"},
        {"DejaVu Sans", "DejaVuSans"},
        {"DejaVu Sans Condensed", "DejaVuSansCondensed"},
    };
    for (const auto& [name, fontName] : cases) {
        SCOPED_TRACE(name);
        const auto font = UIFont::fontWithName(name, 17);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->fontName(), fontName);
        EXPECT_EQ(font->familyName(), "DejaVu Sans");
        EXPECT_EQ(font->pointSize(), 17);
    }
}

TEST(UIFont, NameThatNoFaceCarriesGivesNoFont) {
    // Fontconfig would offer its best guess for each of these; none of them names a face.
    for (const char* name : {"NoSuchTypeface-Regular", "sans-serif", "DejaVu", "Helvetica"}) {
        EXPECT_EQ(UIFont::fontWithName(name, 17), nullptr) << name;
    }
}

TEST(UIFont, NameMapAnswersForAFaceThatIsNotShippedAndKeepsTheName) {
    const auto font = UIFont::fontWithName("Helvetica Neue", 30);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontName(), "Helvetica Neue");
    EXPECT_EQ(font->pointSize(), 30);
    EXPECT_FALSE(font->familyName().empty());
}

TEST(UIFont, MetricsAreInPointsAndScaleWithTheSize) {
    const auto font = UIFont::fontWithName("DejaVuSans", 17);
    ASSERT_NE(font, nullptr);
    // A face's ascent and descent together span about one em, give or take its accents and tails.
    EXPECT_GT(font->ascender(), 0.7 * 17);
    EXPECT_LT(font->descender(), -0.1 * 17);
    EXPECT_NEAR(font->ascender() - font->descender(), 1.15 * 17, 0.15 * 17);
    EXPECT_GE(font->lineHeight(), font->ascender() - font->descender() - 0.01);

    const auto larger = font->fontWithSize(34);
    EXPECT_EQ(larger->fontName(), "DejaVuSans");
    EXPECT_EQ(larger->pointSize(), 34);
    EXPECT_NEAR(larger->ascender(), 2 * font->ascender(), 0.05);
    EXPECT_NEAR(larger->lineHeight(), 2 * font->lineHeight(), 0.05);
}

TEST(UIFont, SystemFontsAlwaysExistAndDifferInWeight) {
    const auto regular = UIFont::systemFontOfSize(15);
    const auto bold = UIFont::boldSystemFontOfSize(15);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->pointSize(), 15);
    const auto width = [](const UIFontPtr& font) {
        return TextLayout("Weighty words", font, nullptr).sizeThatFits(0).width;
    };
    EXPECT_GT(width(bold), width(regular));
}

}  // namespace
